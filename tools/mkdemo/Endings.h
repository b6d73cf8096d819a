// The endings: ENDnn.TXT and its picture sheet ENDnn.BMP (800 x 400, four tiles of
// 400 x 200; the top-left 356 x 72 holds the logo that the LOGO line shows), and the
// staff roll STAFF.TXT.
#pragma once
#include "tools/mkdemo/Roster.h"
#include <QImage>
#include <string>
#include <vector>

class DemoWriter;

std::vector<std::string> EndingLines(const Character& c);
std::vector<std::string> StaffLines();
QImage EndingSheet(const Character& c);
void WriteEndings(DemoWriter& out, const std::string& folder);
