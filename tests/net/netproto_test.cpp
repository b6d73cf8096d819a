// The duel's one encoder and decoder, and the per-peer check of what a peer may send.
#include "GameTest.h"
#include "net/NetControl.h"
#include "net/NetProto.h"
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a run of count keys numbered upward from the given start, 1000 microseconds apart, with
// "\b" at even places and "k" at odd ones. keys(100, 5) gives sequences 100 to 104 at times
// 1000000 to 1004000. The run has no gap and its times never go back, so a test that wants a bad
// run spoils one field afterwards.
NetKeys keys(uint32_t from, int count, uint16_t stream = 1) {
    NetKeys k;
    k.nStream = stream;
    k.nExchange = 7;
    k.nAckSeq = 41;
    for (int i = 0; i < count; ++i)
        k.tKeys.push_back(
            {from + static_cast<uint32_t>(i), 1000000 + 1000 * i, i % 2 ? "k" : "\b"});
    return k;
}

// One of each message, every field away from its default and from the others, so that a
// decoder reading a field into the wrong place cannot give the same bytes back.
std::vector<NetMessage> validMessages() {
    NetStart st;
    st.nChr[0] = 3, st.nChr[1] = 11, st.nVar[0] = 1, st.nVar[1] = 2;
    st.nHPMax = 40, st.nPoint = 5, st.nWinsNeeded = 2, st.sWordTitle = "基本ワード";
    NetExchange ex;
    ex.nExchange = 513, ex.nRound = 2, ex.nKind = 3, ex.sWord[0] = "ねこ", ex.sWord[1] = "いぬ";
    // A negative time, and one too large for 32 bits, so a lost sign or a cut to 32 bits would
    // change the bytes that come back.
    ex.nShowAtHostMicros = -123456789012LL;
    NetOutcome o;
    o.nExchange = 9, o.nWinner = 1, o.nWazaNo = 77, o.nDoneHostMicros = 0x123456789ALL;
    o.nHP[0] = -2, o.nHP[1] = 18, o.nRenzoku[0] = 4, o.nRenzoku[1] = 0, o.nScore[0] = 123456;
    o.nScore[1] = 7, o.nRevived[0] = 1, o.nBattleEnd = 1, o.nRoundWinner = 1;
    // The order matters: EveryMessageComesBackAsItWent takes entry 0 (the first Hello) and entry
    // 11 (the full key list) by position. New entries belong at the end, or those two indices must
    // move with them.
    return {
        NetHello{NET_VERSION, "たろう", 0xFEDCBA9876543210ULL, 0x01020304},
        NetHello{NET_VERSION, "", 0},
        NetHello{NET_VERSION, std::string(NET_MAX_NAME, 'n'), 1},
        NetPing{0xAABBCCDD, 987654321},
        NetPong{5, 1234, -5678},
        NetSelect{12, 2},
        st,
        ex,
        NetNewWord{3, 1, std::string(NET_MAX_WORD, 'a')},
        keys(1, 0),
        keys(100, 5),
        keys(0xFFFFFF00, static_cast<int>(NET_MAX_KEYS)),
        NetKeys{1, 2, {{1, 5, "\n"}, {2, 5, "あ"}}, 3},
        o,
        NetBattleEnd{-1},
        NetBattleEnd{1},
        NetRematch{2},
        NetBye{},
    };
}

Bytes enc(const NetMessage& m) {
    return NetEncode(m);
}
// Reduces the decoder's answer to accepted or refused, for the tests that care only whether bytes
// are let in.
bool decodes(const Bytes& b) {
    return NetDecode(b.data(), b.size()).has_value();
}

} // namespace

struct NetProto : GameTest {};

// Messages are compared by encoding the decoded one again, so no equality operator is needed on
// the message types. The few fields checked by name at the end show that values land in the right
// members as well as in the right bytes.
TEST_F(NetProto, EveryMessageComesBackAsItWent) {
    for (const NetMessage& m : validMessages()) {
        Bytes b = enc(m);
        // The list holds a name, a word and a key list each at its upper bound, so this also shows
        // that those bounds fit into one packet.
        ASSERT_LE(b.size(), NET_MAX_PACKET);
        std::optional<NetMessage> d = NetDecode(b.data(), b.size());
        ASSERT_TRUE(d) << "type index " << m.index();
        EXPECT_EQ(d->index(), m.index());
        EXPECT_EQ(enc(*d), b) << "type index " << m.index();
    }
    // A few fields read back by name, beyond the bytes.
    Bytes b = enc(validMessages()[11]);
    // The optional is opened without a check because the loop above has already asserted that this
    // same message decodes.
    auto k = std::get<NetKeys>(*NetDecode(b.data(), b.size()));
    ASSERT_EQ(k.tKeys.size(), NET_MAX_KEYS);
    // The last key of a run is start + count - 1. Starting at 0xFFFFFF00 keeps the numbers near
    // the top of the 32-bit range, where a narrower or signed field would show.
    EXPECT_EQ(k.tKeys.back().nSeq, 0xFFFFFF00u + NET_MAX_KEYS - 1);
    EXPECT_EQ(k.tKeys[1].sKey, "k");
    EXPECT_EQ(k.nStream, 1);
    b = enc(validMessages()[0]);
    auto h = std::get<NetHello>(*NetDecode(b.data(), b.size()));
    EXPECT_EQ(h.sName, "たろう");
    EXPECT_EQ(h.nSession, 0xFEDCBA9876543210ULL);
    EXPECT_EQ(h.nReceived, 0x01020304u);
}

// A message has to end exactly where its fields end. Each shorter prefix is tried, from no bytes
// up to all but the last one, and then the whole message with one byte too many.
TEST_F(NetProto, EveryCutOrLengthenedMessageIsRefused) {
    for (const NetMessage& m : validMessages()) {
        Bytes b = enc(m);
        for (size_t n = 0; n < b.size(); ++n)
            EXPECT_FALSE(NetDecode(b.data(), n)) << "type index " << m.index() << " cut to " << n;
        // The extra byte is a zero, so leftover bytes are refused even when they look like
        // harmless filling.
        b.push_back(0);
        EXPECT_FALSE(decodes(b)) << "type index " << m.index() << " one byte long";
    }
    // An empty datagram may come with a null pointer, so the length has to be looked at before the
    // first byte is read.
    EXPECT_FALSE(NetDecode(nullptr, 0));
}

TEST_F(NetProto, FieldsOutOfRangeAreRefused) {
    NetStart start;
    // Each of these helpers copies a base message and lets the caller spoil a single field. The
    // base itself stays untouched, so one case cannot leak into the next.
    auto startWith = [&](auto change) {
        NetStart s = start;
        change(s);
        return NetMessage(s);
    };
    NetExchange ex;
    // Exchange 0, kind 0 and an empty word are all refused in the cases below, so the base message
    // needs these four fields set before it can serve as a valid start.
    ex.nExchange = 1, ex.nKind = 1, ex.sWord[0] = "a", ex.sWord[1] = "b";
    auto exWith = [&](auto change) {
        NetExchange e = ex;
        change(e);
        return NetMessage(e);
    };
    NetOutcome out;
    out.nExchange = 1;
    auto outWith = [&](auto change) {
        NetOutcome o = out;
        change(o);
        return NetMessage(o);
    };
    // The unchanged bases must decode first. Otherwise a case below could be refused for some
    // reason other than the field it changes.
    ASSERT_TRUE(decodes(enc(start)));
    ASSERT_TRUE(decodes(enc(ex)));
    ASSERT_TRUE(decodes(enc(out)));
    // Sequences 1, 2, 5: the third key should have been 3.
    NetKeys gap = keys(1, 3);
    gap.tKeys[2].nSeq = 5;
    // Times 1000000, 1001000, 0, while the sequences still run 1, 2, 3, so only the time is wrong.
    NetKeys back = keys(1, 3);
    back.tKeys[2].nMicros = 0;
    NetKeys zero = keys(0, 1);
    // Each case breaks one rule and names it for the failure message. Among the UTF-8 cases, C0 80
    // is a two-byte spelling of U+0000, ED A0 80 would be U+D800, F4 90 80 80 would be U+110000,
    // and E3 81 lacks the third byte its first one promises.
    struct Case {
        const char* what;
        NetMessage m;
    } cases[] = {
        {"name over its bound", NetHello{NET_VERSION, std::string(NET_MAX_NAME + 1, 'n'), 0}},
        {"name with a control character", NetHello{NET_VERSION, "a\tb", 0}},
        {"overlong UTF-8", NetHello{NET_VERSION, "\xC0\x80", 0}},
        {"lone continuation byte", NetHello{NET_VERSION, "a\x80", 0}},
        {"surrogate", NetHello{NET_VERSION, "\xED\xA0\x80", 0}},
        {"cut UTF-8", NetHello{NET_VERSION, "\xE3\x81", 0}},
        {"beyond U+10FFFF", NetHello{NET_VERSION, "\xF4\x90\x80\x80", 0}},
        {"select variant 3", NetSelect{0, 3}},
        {"select character -1", NetSelect{-1, 0}},
        {"select skill 32", NetSelect{0, 0, 32}},
        {"start HP 0", startWith([](NetStart& s) { s.nHPMax = 0; })},
        {"start wins 0", startWith([](NetStart& s) { s.nWinsNeeded = 0; })},
        {"start variant -1", startWith([](NetStart& s) { s.nVar[1] = -1; })},
        {"start title over its bound",
         startWith([](NetStart& s) { s.sWordTitle = std::string(NET_MAX_WORD + 1, 't'); })},
        {"exchange 0", exWith([](NetExchange& e) { e.nExchange = 0; })},
        {"exchange kind 4", exWith([](NetExchange& e) { e.nKind = 4; })},
        {"exchange kind 0", exWith([](NetExchange& e) { e.nKind = 0; })},
        {"exchange empty word", exWith([](NetExchange& e) { e.sWord[1].clear(); })},
        {"new word side 2", NetNewWord{1, 2, "a"}},
        {"new word empty", NetNewWord{1, 0, ""}},
        {"keys with a gap", gap},
        {"keys going back in time", back},
        {"key sequence 0", zero},
        {"empty key", NetKeys{1, 0, {{1, 0, ""}}, 0}},
        {"key over its bound", NetKeys{1, 0, {{1, 0, std::string(NET_MAX_KEY + 1, 'a')}}, 0}},
        {"key with a control character", NetKeys{1, 0, {{1, 0, "\t"}}, 0}},
        {"outcome winner 3", outWith([](NetOutcome& o) { o.nWinner = 3; })},
        {"outcome revived 2", outWith([](NetOutcome& o) { o.nRevived[0] = 2; })},
        {"outcome round winner 2", outWith([](NetOutcome& o) { o.nRoundWinner = 2; })},
        {"outcome negative score", outWith([](NetOutcome& o) { o.nScore[1] = -1; })},
        {"battle end 2", NetBattleEnd{2}},
        {"rematch 3", NetRematch{3}},
    };
    // The encoder writes these bad values without complaint, so the refusal has to come from the
    // decoder, which is the side that faces the network.
    for (const Case& c : cases) EXPECT_FALSE(decodes(enc(c.m))) << c.what;

    // Raw bytes no encoder writes.
    Bytes keys65 = enc(keys(1, 1));
    // The index depends on the wire layout of NetKeys. If a field before the count is added,
    // removed or resized, it has to follow.
    keys65[9] = static_cast<uint8_t>(NET_MAX_KEYS + 1); // the count byte
    // The oversized packet is filled with 12, so its first byte is not one of the unknown types
    // listed above it and its length is what is being tested.
    struct Raw {
        const char* what;
        Bytes b;
    } raws[] = {
        {"unknown type 0", {0}},
        {"unknown type 13", {13}},
        {"unknown type 255", {255, 0, 0}},
        {"more keys than allowed", keys65},
        {"over the packet size", Bytes(NET_MAX_PACKET + 1, 12)},
    };
    for (const Raw& r : raws) EXPECT_FALSE(decodes(r.b)) << r.what;
    // One key over the limit. The encoder throws instead of cutting the list short, so a caller
    // with more keys has to split them over several messages.
    NetKeys tooMany = keys(1, static_cast<int>(NET_MAX_KEYS) + 1);
    EXPECT_THROW(NetEncode(tooMany), std::length_error);
}

// NetAccept judges a message against what the same peer has sent before, so the steps of a case
// build on each other and their order matters. Each case starts with a new NetPeerCheck.
TEST_F(NetProto, PeerCheckHoldsHelloRolesSequencesAndRate) {
    // The two sides differ in the session: a guest may open with 0, while a host's Hello with
    // session 0 is refused in a case below.
    const NetHello guestHello{NET_VERSION, "g", 0};
    const NetHello hostHello{NET_VERSION, "h", 99};
    struct Step {
        NetMessage m;
        bool accepted;
    };
    // Key runs may overlap what has arrived but may not skip. After 1-3, the run 2-6 extends it, 7
    // follows on, and 9-10 is refused because 8 is missing. Each stream counts for itself: once
    // stream 2 has 1-2, a late run of stream 1 is still accepted but does not move the count, so
    // key 4 of stream 2 is refused for want of 3.
    struct Case {
        const char* what;
        bool peerIsHost;
        std::vector<Step> steps;
    } cases[] = {
        {"nothing before Hello", false, {{NetSelect{1, 0}, false}}},
        {"Hello once", false, {{guestHello, true}, {guestHello, false}}},
        {"another version", false, {{NetHello{NET_VERSION + 1, "g", 0}, false}}},
        {"a host gives a session", true, {{NetHello{NET_VERSION, "h", 0}, false}}},
        {"guest pings, selects, rematches, leaves",
         false,
         {{guestHello, true},
          {NetPing{1, 2}, true},
          {NetSelect{1, 1}, true},
          {NetRematch{1}, true},
          {NetBye{}, true}}},
        {"a guest sends no outcome", false, {{guestHello, true}, {NetOutcome{}, false}}},
        {"a guest sends no exchange", false, {{guestHello, true}, {NetExchange{}, false}}},
        {"a guest sends no pong", false, {{guestHello, true}, {NetPong{}, false}}},
        {"a guest sends no start", false, {{guestHello, true}, {NetStart{}, false}}},
        {"a guest ends no battle", false, {{guestHello, true}, {NetBattleEnd{}, false}}},
        {"a host pings not", true, {{hostHello, true}, {NetPing{}, false}}},
        {"host messages",
         true,
         {{hostHello, true},
          {NetPong{}, true},
          {NetStart{}, true},
          {NetExchange{}, true},
          {NetNewWord{}, true},
          {NetOutcome{}, true},
          {NetBattleEnd{}, true}}},
        {"keys repeated and extended",
         false,
         {{guestHello, true},
          {keys(1, 3), true},
          {keys(1, 3), true},
          {keys(2, 5), true},
          {keys(7, 1), true},
          {keys(9, 2), false}}},
        {"keys of a later stream start again, an earlier stream is stale",
         false,
         {{guestHello, true},
          {keys(1, 5, 1), true},
          {keys(1, 2, 2), true},
          {keys(4, 1, 1), true},
          {keys(4, 1, 2), false}}},
        {"keys that skip ahead", false, {{guestHello, true}, {keys(2, 3), false}}},
    };
    for (const Case& c : cases) {
        NetPeerCheck check;
        // The role belongs to the peer that sent the message, not to this side, and it decides
        // which message types are allowed.
        check.bPeerIsHost = c.peerIsHost;
        int i = 0;
        for (const Step& s : c.steps)
            EXPECT_EQ(NetAccept(check, s.m, 1000), s.accepted) << c.what << ", step " << i++;
    }

    // The rate: a second's worth passes, one more in the same second does not, the next
    // second starts afresh.
    NetPeerCheck check;
    ASSERT_TRUE(NetAccept(check, guestHello, 0));
    // The loop starts at 1 because the Hello has already used one place of the same second. Hello
    // and pings together come to exactly NET_MAX_MESSAGES_PER_SECOND.
    for (uint32_t i = 1; i < NET_MAX_MESSAGES_PER_SECOND; ++i)
        ASSERT_TRUE(NetAccept(check, NetPing{i, 0}, 999999)) << i;
    EXPECT_FALSE(NetAccept(check, NetPing{0, 0}, 999999));
    // Exactly 1000000 microseconds after the Hello at time 0, a new second begins and the count
    // starts again.
    EXPECT_TRUE(NetAccept(check, NetPing{0, 0}, 1000000));
}

TEST_F(NetProto, ControlDatagramsRoundTripAndAnswersAreNeverLongerThanRequests) {
    // The order matters below: entry 0 is the join, 1 to 3 are the relay's answers to it, 4 is the
    // local query and 5 its answer. The answer carries the longest name allowed, so the size
    // comparison covers its largest form.
    const std::vector<NetControl> valid = {
        NetRelayJoin{"AB23XZ", 0x1122334455667788ULL},
        NetRelayWait{5},
        NetRelayPaired{6, 1},
        NetRelayRefused{7},
        NetLanQuery{8},
        NetLanAnswer{9, 47815, std::string(NET_MAX_NAME, 'x')},
    };
    for (const NetControl& c : valid) {
        Bytes b = NetControlEncode(c);
        ASSERT_TRUE(NetIsControl(b.data(), b.size()));
        auto d = NetControlDecode(b.data(), b.size());
        ASSERT_TRUE(d) << c.index();
        EXPECT_EQ(NetControlEncode(*d), b) << c.index();
        // No message of the link passes for a control datagram, nor the other way round.
        EXPECT_FALSE(decodes(b)) << c.index();
        // Done last, since it spoils the bytes the checks above rely on.
        b.pop_back();
        EXPECT_FALSE(NetControlDecode(b.data(), b.size())) << c.index() << " cut";
    }
    for (const NetMessage& m : validMessages()) {
        Bytes b = enc(m);
        EXPECT_FALSE(NetIsControl(b.data(), b.size())) << m.index();
    }
    // Over UDP a sender's address is unproven. Keeping answers no longer than the request means
    // that answering cannot send more bytes somewhere than were received.
    const size_t join = NetControlEncode(valid[0]).size();
    for (int i : {1, 2, 3}) EXPECT_LE(NetControlEncode(valid[i]).size(), join);
    EXPECT_LE(NetControlEncode(valid[5]).size(), NetControlEncode(valid[4]).size());

    // From here on, each datagram has one thing wrong: a join whose last byte is not the expected
    // filling, a code in lower case, a character outside the code's set, port 0, a line break in a
    // name, role 2, and a query of another version.
    Bytes padded = NetControlEncode(valid[0]);
    padded.back() = 1;
    // Lower case is refused on the wire although NetRoomCode accepts it from a player, so a code
    // must go through NetRoomCode before it is sent.
    Bytes lowerCode = NetControlEncode(NetRelayJoin{"ab23xz", 1});
    Bytes badLetter = NetControlEncode(NetRelayJoin{"AB23X0", 1});
    Bytes noPort = NetControlEncode(NetLanAnswer{1, 0, "x"});
    Bytes ctlName = NetControlEncode(NetLanAnswer{1, 5, "a\nb"});
    Bytes role2 = NetControlEncode(NetRelayPaired{1, 2});
    Bytes oldQuery = NetControlEncode(NetLanQuery{1});
    // Byte 4 is the query's version, so this index too follows the wire layout.
    oldQuery[4] = static_cast<uint8_t>(NET_VERSION + 1);
    for (const Bytes& b : {padded, lowerCode, badLetter, noPort, ctlName, role2, oldQuery})
        EXPECT_FALSE(NetControlDecode(b.data(), b.size()));
}

TEST_F(NetProto, RoomCodesAreSixLettersThatDoNotReadAlike) {
    // An empty result means the code is refused. Spaces around it are dropped and lower case is
    // raised, but a space inside, a wrong length, 0, O and full-width letters are not repaired.
    const struct {
        const char* typed;
        const char* code;
    } cases[] = {
        {"AB23XZ", "AB23XZ"}, {" ab23xz ", "AB23XZ"}, {"AB23X", ""},  {"AB23XZ9", ""},
        {"AB23X0", ""},       {"AB23XO", ""},         {"AB 3XZ", ""}, {"", ""},
        {"ＡＢ２３ＸＺ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NetRoomCode(c.typed), c.code) << c.typed;
    // New codes are random, so several are tried. Coming back unchanged from NetRoomCode proves
    // both the length and the choice of letters.
    for (int i = 0; i < 50; ++i) {
        std::string code = NetNewRoomCode();
        EXPECT_EQ(NetRoomCode(code), code);
    }
}
