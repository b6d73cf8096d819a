// Sound files of the data folder: 22050 Hz, mono, 16-bit PCM.
#pragma once
#include <string>
#include <vector>

constexpr int kSampleRate = 22050;
using Samples = std::vector<float>;

// Scales the sound so that its loudest sample reaches `peak` (of full scale), with short
// fades at both ends so that no click starts or ends it.
void Finish(Samples& s, float peak = 0.8f);
std::string EncodeWav(const Samples& s);
