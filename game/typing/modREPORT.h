// keyduel --stats: the summary of the history, the weakest kana, keys and key pairs of the
// last sessions' keystroke records (the drill's ranking), the last practice's figures and the
// personal bests of practice, as text for a terminal or as JSON for other tools.
#pragma once
#include "game/typing/modDRILL.h"
#include "game/typing/modKEYFIG.h"
#include "game/typing/modSTATS.h"
#include <string>
#include <vector>

constexpr size_t REPORT_WEAKEST = 5; // kana, keys and pairs listed

// The best practice of a word file and length (the fastest; the more accurate of equally
// fast ones): false when there is none.
bool BestPractice(const std::vector<tStatsRecord>& h, const std::string& file,
                  const std::string& length, tStatsRecord& best);
// The keystroke record of a history line (the same date, file, opponent and result) among
// the newest KEYREC_KEEP: false when it is gone or unreadable.
bool RecordOfLine(const tStatsRecord& line, tKeyRecord& out);
// The same among the given records.
bool RecordOfLine(const std::vector<tKeyRecord>& records, const tStatsRecord& line,
                  tKeyRecord& out);

std::string StatsReportText(const std::vector<tStatsRecord>& h, const tDrillRanking& drill,
                            const tStatsRecord* lastPractice, const tKeyFigures* lastFigures);
std::string StatsReportJson(const std::vector<tStatsRecord>& h, const tDrillRanking& drill,
                            const tStatsRecord* lastPractice, const tKeyFigures* lastFigures);
// Prints the report of the history file and the key records; the exit status.
int PrintStatsReport(bool json);
