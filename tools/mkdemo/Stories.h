// The story scenes played before the first and the last stage of a course
// (STORY01.TXT, STORY04.TXT) and their pictures CGnnnn.BMP with masks.
#pragma once
#include <string>
#include <vector>

class DemoWriter;

// The stories' cast: the host, the champion whom the final (stage 4) of every course is
// fought against, and the challenger of the final's story. The stories name them and no
// one else, so they are no player's fighters (the scenario table leaves them out of the
// select and of the random draws) and the course lines fix the champion at stage 4.
constexpr int kStoryHost = 31, kStoryChampion = 30, kStoryChallenger = 29;
constexpr int kStoryCast[] = {kStoryHost, kStoryChampion, kStoryChallenger};

std::vector<std::string> StoryScript(int number);
// The story pictures: number, and whether it has a mask.
struct StoryPicture {
    int number;
    bool masked;
};
const std::vector<StoryPicture>& StoryPictures();
void WriteStories(DemoWriter& out, const std::string& folder);
