/*
 * Decides who wins each exchange of a duel, on one machine's clock. RefereeExchange sets the two
 * words and the show time; remote keys then pass through RefereeRemoteKey, which dates them and
 * types them into gtRefRemote, while the local side reports its finish through RefereeLocalDone.
 * Each side's first claim is kept, and RefereeJudge compares their times, holding back a lone
 * local claim until an earlier remote key has had time to arrive. RefereeRoundTrip and
 * RefereeHeard feed it the state of the link.
 */
#include "game/duel/modREFEREE.h"
#include "game/typing/modROMAJI.h"
#include <algorithm>
#include <climits>

tStreamEntry gtRefRemote;
tClaim gtRefLocal, gtRefRemoteClaim;
int64_t gnRefShowAt = 0;
int64_t gnRefLastKeyAt = INT64_MIN;
int64_t gnRefBound = REF_MIN_BOUND;
int64_t gnRefHeardAt = INT64_MAX;
int64_t gnRefQuietFrom = -1;
int64_t gnRefResumedAt = -1;

void modREFEREE_Reset() {
    gtRefRemote = tStreamEntry{};
    gtRefLocal = gtRefRemoteClaim = tClaim{};
    gnRefShowAt = 0;
    gnRefLastKeyAt = INT64_MIN;
    gnRefBound = REF_MIN_BOUND;
    gnRefHeardAt = INT64_MAX;
    gnRefQuietFrom = gnRefResumedAt = -1;
}

namespace {
constexpr int64_t SHOW_MARGIN = 30000;
constexpr int64_t ROUND_OPENING_MARGIN = 500000;
constexpr int64_t MAX_SHOW_AHEAD = 2000000;
} // namespace

int64_t RefereeShowAhead(int64_t roundTripMicros, bool roundOpening) {
    int64_t ahead =
        std::clamp<int64_t>(3 * roundTripMicros + SHOW_MARGIN, SHOW_MARGIN, MAX_SHOW_AHEAD);
    // The opening margin is added after the clamp, so it can pass MAX_SHOW_AHEAD. A round trip of
    // 40000 gives 150000, or 650000 at a round's opening.
    return roundOpening ? ahead + ROUND_OPENING_MARGIN : ahead;
}

int16_t StreamEntryKey(tStreamEntry& e, const std::string& key) {
    if (e.bDone) return STREAM_LATE;
    if (key != std::string(1, ROMAJI_ENTER)) {
        e.sEntry = ComposeKana(e.sEntry, key, e.sOwn, e.sOther);
        return STREAM_TYPED;
    }
    e.sEntry = ComposeKana(e.sEntry, key, e.sOwn, e.sOther);
    // As the person's Enter: with no word to type, an empty entry is nothing.
    if (e.sEntry.empty() && e.sOwn.empty()) return STREAM_TYPED;
    // The own word is tested first, so if both words are the same it counts as STREAM_OWN, not a
    // block.
    if (!e.sEntry.empty() && e.sEntry == e.sOwn) {
        e.bDone = true;
        return STREAM_OWN;
    }
    if (!e.sEntry.empty() && e.sEntry == e.sOther) {
        e.bDone = true;
        return STREAM_BLOCK;
    }
    e.sEntry.clear();
    return STREAM_WRONG;
}

// The bound, the last key time and the last heard time are kept from the exchange before.
void RefereeExchange(int64_t showAt, const std::string& localWord, const std::string& remoteWord) {
    gtRefRemote = tStreamEntry{};
    gtRefRemote.sOwn = remoteWord;
    gtRefRemote.sOther = localWord;
    gtRefLocal = gtRefRemoteClaim = tClaim{};
    gnRefShowAt = showAt;
    gnRefQuietFrom = gnRefResumedAt = -1;
}

void RefereeNewWord(int16_t side, const std::string& word) {
    (side == 0 ? gtRefRemote.sOther : gtRefRemote.sOwn) = word;
}

void RefereeRoundTrip(int64_t roundTripMicros) {
    // The bound only grows until modREFEREE_Reset, so one fast round trip can't shorten the wait.
    gnRefBound =
        std::clamp(std::max(gnRefBound, 3 * roundTripMicros), REF_MIN_BOUND, REF_MAX_BOUND);
}

void RefereeHeard(int64_t heardAt, int64_t now) {
    gnRefHeardAt = heardAt;
    // Only the first silence of an exchange is noted, dated from the last time the other side was
    // heard.
    if (gnRefQuietFrom < 0 && now - heardAt > REF_SILENCE) gnRefQuietFrom = heardAt;
    if (gnRefQuietFrom >= 0 && gnRefResumedAt < 0 && heardAt > gnRefQuietFrom)
        gnRefResumedAt = heardAt;
}

int64_t RefereeKeyTime(int64_t claimedAt, int64_t arrivedAt) {
    // Keys held up by a silence may be dated back to before it began. With a bound of 200000, a
    // key claimed at 700000 and arriving at 1000000 is dated 800000, but keeps 700000 if the
    // silence began at 600000.
    int64_t from = gnRefQuietFrom >= 0 ? std::min(gnRefQuietFrom, arrivedAt) : arrivedAt;
    int64_t t = std::clamp(claimedAt, from - gnRefBound, arrivedAt);
    // Key times never run backwards, whatever is claimed.
    return std::max(t, gnRefLastKeyAt);
}

int16_t RefereeRemoteKey(const std::string& key, int64_t claimedAt, int64_t arrivedAt) {
    int64_t at = RefereeKeyTime(claimedAt, arrivedAt);
    // A key dated before the words are shown is dropped without touching the entry or the last key
    // time.
    if (at < gnRefShowAt) return STREAM_LATE;
    gnRefLastKeyAt = at;
    int16_t what = StreamEntryKey(gtRefRemote, key);
    if ((what == STREAM_OWN || what == STREAM_BLOCK) && gtRefRemoteClaim.nKind < 0)
        gtRefRemoteClaim = {int16_t(what == STREAM_OWN ? 0 : 2), at};
    return what;
}

void RefereeLocalDone(int16_t kind, int64_t at) {
    if (gtRefLocal.nKind < 0) gtRefLocal = {kind, at};
}

int16_t RefereeJudge(int64_t now) {
    const tClaim& l = gtRefLocal;
    const tClaim& r = gtRefRemoteClaim;
    auto outcome = [](const tClaim& c, int16_t side) { return c.nKind == 2 ? int16_t(2) : side; };
    // A tie goes to the local side; a block gives 2 whichever side made it.
    if (l.nKind >= 0 && r.nKind >= 0) return l.nAt <= r.nAt ? outcome(l, 0) : outcome(r, 1);
    if (r.nKind >= 0) return outcome(r, 1);
    // After a silence the wait starts later: with a bound of 200000, a local claim at 1000000
    // stands from 1200000, but from 1900000 if the link resumed at 1500000.
    int64_t waitFrom = gnRefResumedAt >= 0 ? std::max(l.nAt, gnRefResumedAt + gnRefBound) : l.nAt;
    if (l.nKind >= 0 && now >= waitFrom + gnRefBound && gnRefHeardAt >= l.nAt + gnRefBound)
        return outcome(l, 0);
    return -1;
}
