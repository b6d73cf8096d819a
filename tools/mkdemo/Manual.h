// The manual page man.html of the project folder (UTF-8 HTML): how to play, the keys,
// the options and how to type Japanese words in romaji.
#pragma once
#include <string>

class DemoWriter;

std::string ManualHtml();
void WriteManual(DemoWriter& out, const std::string& folder);
