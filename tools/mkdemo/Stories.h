// The story scenes played before the first and the last stage of a course
// (STORY01.TXT, STORY04.TXT) and their pictures CGnnnn.BMP with masks.
#pragma once
#include <string>
#include <vector>

class DemoWriter;

std::vector<std::string> StoryScript(int number);
// The story pictures: number, and whether it has a mask.
struct StoryPicture {
    int number;
    bool masked;
};
const std::vector<StoryPicture>& StoryPictures();
void WriteStories(DemoWriter& out, const std::string& folder);
