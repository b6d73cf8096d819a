/*
 * Writes two battle script texts for each character of the roster: six attack animations, and the
 * talks with each opponent. Functions such as Jab describe a move as frames, sounds and waits,
 * which a Writer turns into script lines in the order of the calls, so moving a sound across a
 * frame changes when it comes. AnimationScript and DemoScript each fill a Writer of their own, and
 * WriteBattleScripts hands their lines to the DemoWriter.
 */
#include "tools/mkdemo/BattleScripts.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Personality.h"
#include "tools/mkdemo/SoundEffects.h"
#include "tools/mkdemo/SpriteSheet.h"
#include <functional>
#include <stdexcept>

namespace {

// Picture slots of the battle screen: 1 the visible field, 2 its background, 3 the
// work buffer the frames are put together in.
constexpr int kVisible = 1, kBackSlot = 2, kWork = 3;
// Sound channels the scripts use, apart from the ones the battle itself takes.
constexpr int kChHit = 4, kChSwish = 5, kChOwnVoice = 6, kChOtherVoice = 7;
constexpr int kOwn = 0, kOther = 1;
// The talk window: 280 pixels wide, 62 high (three lines), text size 12.
constexpr int kTalkWidth = 280, kTalkHeight = 62, kTalkSize = 12;

struct Put {
    int pattern, whose;
    CellArgs at;
};
// x counts from the fighter's own side, so 88 for the other fighter is 480 - 88 = 392 in own
// coordinates. Effects from Fx are placed in own coordinates even when they sit on the other
// fighter.
Put Fig(int pattern, int whose, int x, int ground = kGround) {
    return {pattern, whose, PlaceFigure(pattern, x, ground)};
}
Put Fx(int pattern, int cx, int cy) {
    return {pattern, kOwn, PlaceEffect(pattern, cx, cy)};
}

class Writer {
  public:
    std::vector<std::string> lines;
    void Line(const std::string& s) { lines.push_back(s); }
    // One frame: background into the buffer, the sprites over it, the buffer shown.
    void Frame(const std::vector<Put>& puts, int ms) {
        // gput takes the source rectangle and slot, then the target rectangle and slot: here 2 to
        // 3, at the end 3 to 1. Copying the whole background first wipes the previous frame's
        // sprites. Sprites follow in list order, so later ones cover earlier ones.
        Line("gput 0,0,480,240," + Str(kBackSlot) + ",0,0,480,240," + Str(kWork) + ",0");
        for (const Put& p : puts)
            Line("chrput " + Str(p.pattern) + "," + Str(p.whose) + "," + Str(p.at.x) + "," +
                 Str(p.at.y) + "," + Str(p.at.w) + "," + Str(p.at.h) + "," + Str(kWork));
        Line("gput 0,0,480,240," + Str(kWork) + ",0,0,480,240," + Str(kVisible) + ",0");
        // With 0 no wait is written, and the script goes straight on to its next line.
        if (ms > 0) Line("miriwait " + Str(ms));
    }
    void Sound(int channel, int number) {
        // The -1 stands where Voice gives the fighter's side. Both lines name the same channel and
        // have to stay together in this order.
        Line("wave 0," + Str(channel) + ",-1," + Str(number));
        Line("wave 1," + Str(channel) + ",0,0");
    }
    // A voice of the own fighter (whose 0) or of the other one (whose 1), by voice index.
    void Voice(int whose, int index) {
        // A channel for each side, so one fighter's cry does not take the channel of the other's
        // shout.
        int ch = whose == kOwn ? kChOwnVoice : kChOtherVoice;
        Line("wave 0," + Str(ch) + "," + Str(whose) + "," + Str(index));
        Line("wave 1," + Str(ch) + ",0,0");
    }
    void Flash(int n) { Line("flash " + Str(n)); }
    void Wait(int tenths) { Line("wait " + Str(tenths)); }
    // Both fighters back where the battle draws them.
    void Recover() {
        Frame({Fig(kPatStand2, kOther, 90), Fig(kPatStand, kOwn, 180)}, 80);
        Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatStand, kOwn, kHomeX)}, 0);
    }
};

// The other fighter stands at 480 - x in the own side's coordinates: a hit lands at
// about 350, a little before its front.
void Jab(Writer& w) {
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatStep, kOwn, 160)}, 70);
    w.Sound(kChSwish, kSeWhoosh);
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatStep, kOwn, 230)}, 70);
    w.Voice(kOwn, kVoAttack);
    w.Sound(kChHit, kSePunch);
    // Lowering the other fighter's x pushes it back: 88, then 78, is 392, then 402 seen from the
    // own side.
    w.Frame({Fig(kPatHurt, kOther, 88), Fig(kPatPunch, kOwn, 290), Fx(kPatSpark, 352, 160)}, 150);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt, kOther, 78), Fig(kPatPunch, kOwn, 290)}, 120);
    w.Recover();
}

// Voice and hit sound are written before the frame that shows the hit, so they do not have to sit
// out its 160 ms wait.
void Kick(Writer& w) {
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatStep, kOwn, 190)}, 80);
    w.Voice(kOwn, kVoAttack);
    w.Sound(kChHit, kSePunch);
    w.Frame({Fig(kPatHurt2, kOther, 84), Fig(kPatKick, kOwn, 280), Fx(kPatSpark, 356, 150)}, 160);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt2, kOther, 72), Fig(kPatKick, kOwn, 280), Fx(kPatDust, 392, 200)}, 140);
    w.Recover();
}

// The other fighter guards during the approach and is hurt only when the punch lands. The flash
// comes after the 120 ms hit frame, not before it.
void Dash(Writer& w) {
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatCrouch, kOwn, kHomeX)}, 140);
    w.Voice(kOwn, kVoStrong);
    w.Sound(kChSwish, kSeWhoosh);
    w.Frame({Fig(kPatGuard, kOther, kHomeX), Fig(kPatDash, kOwn, 170)}, 70);
    w.Frame({Fig(kPatGuard, kOther, kHomeX), Fig(kPatDash, kOwn, 240)}, 70);
    w.Sound(kChHit, kSePunch);
    w.Frame({Fig(kPatHurt, kOther, 80), Fig(kPatPunch, kOwn, 292), Fx(kPatSpark, 352, 156)}, 120);
    w.Flash(1);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt2, kOther, 62), Fig(kPatPunch, kOwn, 292), Fx(kPatDust, 410, 204)}, 160);
    w.Recover();
}

void Throw(Writer& w) {
    w.Voice(kOwn, kVoMagic);
    w.Sound(kChSwish, kSeMagic);
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatCast, kOwn, kHomeX)}, 160);
    // The missile moves 60 pixels a frame; the orb that replaces it at 372 is about one step
    // further on.
    for (int x : {190, 250, 310})
        w.Frame(
            {Fig(kPatStand, kOther, kHomeX), Fig(kPatCast, kOwn, kHomeX), Fx(kPatThrown, x, 166)},
            60);
    w.Sound(kChHit, kSePunch);
    w.Frame({Fig(kPatHurt, kOther, 86), Fig(kPatCast, kOwn, kHomeX), Fx(kPatOrb, 372, 160)}, 160);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt, kOther, 76), Fig(kPatStand, kOwn, kHomeX)}, 120);
    w.Recover();
}

// The blow lands from above, so its spark is at y 118, against 160 in Jab.
void Jump(Writer& w) {
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatCrouch, kOwn, 140)}, 120);
    w.Voice(kOwn, kVoStrong);
    w.Sound(kChSwish, kSeJump);
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatJump, kOwn, 220)}, 90);
    w.Sound(kChHit, kSePunch);
    w.Frame({Fig(kPatHurt2, kOther, 80), Fig(kPatJump, kOwn, 290), Fx(kPatSpark, 356, 118)}, 140);
    w.Flash(1);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt2, kOther, 70), Fig(kPatCrouch, kOwn, 280), Fx(kPatDizzy, 380, 110)}, 200);
    w.Recover();
}

void Slash(Writer& w) {
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatStep, kOwn, 190)}, 80);
    w.Voice(kOwn, kVoAttack);
    w.Sound(kChSwish, kSeSlash);
    w.Frame({Fig(kPatHurt, kOther, 84), Fig(kPatSwing, kOwn, 288), Fx(kPatSpark, 356, 150)}, 170);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt, kOther, 74), Fig(kPatSwing, kOwn, 288)}, 120);
    w.Recover();
}

void Rush(Writer& w) {
    w.Voice(kOwn, kVoStrong);
    w.Sound(kChSwish, kSeWhoosh);
    w.Frame({Fig(kPatGuard, kOther, kHomeX), Fig(kPatDash, kOwn, 220)}, 80);
    const int spots[][2] = {{350, 150}, {344, 176}, {356, 136}};
    // Three blows of 110 ms, each with its own spark. The hurt poses alternate, and x falls 86,
    // 82, 78, which drives the other fighter back 4 pixels a blow.
    for (int i = 0; i < 3; ++i) {
        w.Sound(kChHit, kSePunch);
        w.Frame({Fig(i % 2 ? kPatHurt2 : kPatHurt, kOther, 86 - i * 4), Fig(kPatRush, kOwn, 288),
                 Fx(kPatSpark, spots[i][0], spots[i][1])},
                110);
    }
    w.Flash(1);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt2, kOther, 64), Fig(kPatPunch, kOwn, 292), Fx(kPatDust, 410, 204)}, 160);
    w.Recover();
}

void Beam(Writer& w) {
    w.Voice(kOwn, kVoMagic);
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatCast, kOwn, kHomeX)}, 140);
    w.Sound(kChSwish, kSeMagic);
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatSpecial, kOwn, kHomeX)}, 140);
    w.Frame(
        {Fig(kPatGuard, kOther, kHomeX), Fig(kPatSpecial, kOwn, kHomeX), Fx(kPatBeam, 270, 166)},
        160);
    w.Sound(kChHit, kSeBlast);
    w.Frame({Fig(kPatHurt2, kOther, 76), Fig(kPatCast, kOwn, kHomeX), Fx(kPatOrb, 372, 160)}, 140);
    w.Flash(1);
    w.Voice(kOther, kVoHurt);
    w.Frame({Fig(kPatHurt2, kOther, 64), Fig(kPatStand, kOwn, kHomeX), Fx(kPatDust, 410, 204)},
            160);
    w.Recover();
}

// The finishing command: the fighter powers up, strikes in its own way and the other
// fighter goes down; the winner stays in its victory pose.
void Finisher(Writer& w, FightStyle style) {
    w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatCrouch, kOwn, kHomeX)}, 160);
    w.Voice(kOwn, kVoFinisher);
    w.Sound(kChSwish, kSeMagic);
    w.Flash(1);
    w.Frame({Fig(kPatGuard, kOther, kHomeX), Fig(kPatFinisher, kOwn, kHomeX)}, 400);
    // Mage and Robot strike from where they stand, while the others cross the field first. The
    // blast, the fall and the victory pose are shared below.
    if (style == FightStyle::Mage || style == FightStyle::Robot) {
        w.Frame({Fig(kPatGuard, kOther, kHomeX), Fig(kPatSpecial, kOwn, kHomeX),
                 Fx(kPatBeam, 270, 166)},
                200);
    } else {
        // The whoosh uses the hit channel because the magic sound was just put on the swish
        // channel; the blast takes that channel over after 80 + 140 ms.
        w.Sound(kChHit, kSeWhoosh);
        w.Frame({Fig(kPatGuard, kOther, kHomeX), Fig(kPatDash, kOwn, 200)}, 80);
        w.Frame({Fig(kPatHurt, kOther, 88), Fig(kPatRush, kOwn, 288), Fx(kPatSpark, 350, 150)},
                140);
    }
    w.Sound(kChHit, kSeBlast);
    w.Flash(2);
    w.Frame({Fig(kPatHurt2, kOther, 70), Fig(kPatPunch, kOwn, 292), Fx(kPatSpark, 380, 140)}, 160);
    w.Voice(kOther, kVoLose);
    // The fallen fighter's x of 50 is 480 - 50 = 430 in own coordinates, where the dust is placed.
    w.Frame({Fig(kPatDown, kOther, 50), Fig(kPatStand, kOwn, 230), Fx(kPatDust, 430, 206)}, 300);
    w.Voice(kOwn, kVoWin);
    w.Frame({Fig(kPatDown, kOther, 50), Fig(kPatCheer, kOwn, 200)}, 0);
    // There is no Recover here, as it would put the loser back on its feet; the wait holds the
    // victory pose instead.
    w.Wait(8);
}

using Animation = void (*)(Writer&);

// The moves are in the order of commands 1 to 5. AnimationScript reads five of them, so a shorter
// list would be read past its end. A move may appear twice, like Beam for Mage.
std::vector<Animation> AnimationsOf(FightStyle s) {
    switch (s) {
    case FightStyle::Brawler: return {Jab, Kick, Dash, Jump, Rush};
    case FightStyle::Mage: return {Throw, Jab, Beam, Jump, Beam};
    case FightStyle::Blade: return {Slash, Kick, Dash, Jump, Rush};
    case FightStyle::Ninja: return {Throw, Kick, Dash, Jump, Rush};
    case FightStyle::Robot: return {Jab, Kick, Dash, Beam, Rush};
    case FightStyle::Trickster: return {Jab, Kick, Dash, Jump, Throw};
    }
    // Reached only by a value that names no style, which then gets the Brawler's moves.
    return {Jab, Kick, Dash, Jump, Rush};
}

} // namespace

const std::vector<CommandRange>& CommandRanges() {
    // One entry for each of the six commands, read by index alongside c.moves. The first five run
    // without a gap from -9 to 99; the last two share 10 to 99, so a value there fits both.
    static const std::vector<CommandRange> r = {{-9, 3}, {4, 5},   {6, 7},
                                                {8, 9},  {10, 99}, {10, 99}};
    return r;
}

std::vector<std::string> AnimationScript(const Character& c) {
    Writer w;
    // The number written last has to match a section below: moves[0] gets 1 and belongs to "no 1".
    for (size_t i = 0; i < 6; ++i)
        w.Line("command " + c.moves[i] + "," + Str(CommandRanges()[i].lo) + "," +
               Str(CommandRanges()[i].hi) + "," + Str(long(i) + 1));
    std::vector<Animation> moves = AnimationsOf(c.style);
    for (size_t i = 0; i < 6; ++i) {
        w.Line("");
        w.Line("no " + Str(long(i) + 1));
        // The sixth command is the finisher, which also needs the style and so does not fit the
        // Animation signature.
        if (i < 5)
            moves[i](w);
        else
            Finisher(w, c.style);
        w.Line("end");
    }
    return w.lines;
}

std::vector<std::string> DemoScript(const Character& c) {
    Writer w;
    const auto& roster = Roster();
    // Sends each opponent to the section one above its number: opponent 3 uses "no 4", which the
    // second loop writes.
    for (const Character& o : roster) w.Line("chrdemo " + Str(o.no) + "," + Str(o.no + 1));
    const Speech& mine = SpeechOf(c.personality);
    for (const Character& o : roster) {
        const Speech& theirs = SpeechOf(o.personality);
        std::vector<std::string> say, answer;
        // The opponent gives its rival reply even if its own rival is someone else; its voice
        // further down depends on o.rival instead.
        if (o.no == c.rival) {
            say = {Fill(mine.rivalGreet, o.name)};
            answer = {Fill(theirs.rivalReply, "", c.name)};
        } else if (o.no == c.no) {
            say = {Fill(mine.greet[0][0], "ニセモノ")};
            answer = {"……。"};
        } else {
            // Picked by number and not by chance, so the same roster gives the same talks. With
            // c.no 2, o.no 3 and lists of four, the greeting is 5 % 4 = 1 and the reply 9 % 4 = 1.
            // Neither list may be empty.
            say = mine.greet[size_t(c.no + o.no) % mine.greet.size()];
            answer = theirs.reply[size_t(c.no * 3 + o.no) % theirs.reply.size()];
            // say and answer are copies, so filling in names leaves the shared Speech texts as
            // they are.
            for (auto& s : say) s = Fill(s, o.name);
            for (auto& s : answer) s = Fill(s, "", c.name);
        }
        // Three lines of the talk window at most, each within its width: a talk that
        // does not fit is a fault of its text, not to be cut off on the screen.
        const double columns = WindowColumns(kTalkWidth, kTalkSize);
        // The chrmsg lines below read entries 0 to 2, so three have to come back even for a talk
        // of one line.
        say = FitWindow(say, columns, 3);
        answer = FitWindow(answer, columns, 3);
        w.Line("");
        w.Line("no " + Str(o.no + 1));
        // The field is not drawn yet when the talk starts: show both fighters first.
        w.Frame({Fig(kPatStand, kOther, kHomeX), Fig(kPatStand, kOwn, kHomeX)}, 0);
        w.Line("chrmsgbox 0," + Str(kTalkSize) + "," + Str(kTalkWidth) + "," + Str(kTalkHeight));
        w.Voice(kOwn, o.no == c.rival ? kVoRival : kVoStart);
        w.Line("chrmsg 2," + say[0] + "," + say[1] + "," + say[2] + ",1,0");
        w.Voice(kOther, o.rival == c.no ? kVoRival : kVoStart);
        w.Line("chrmsg 3," + answer[0] + "," + answer[1] + "," + answer[2] + ",1,0");
        w.Line("chrmsg 0,,,,0,0");
        w.Line("end");
    }
    return w.lines;
}

void WriteBattleScripts(DemoWriter& out, const std::string& folder) {
    for (const Character& c : Roster()) {
        // Numbers are padded to two digits, so character 3 gets SCR03.TXT and DEMO03.TXT. They
        // have to be unique in the roster, or two characters would share the same file names.
        out.Text(folder + "/SCR" + ZeroPad(c.no, 2) + ".TXT", AnimationScript(c));
        out.Text(folder + "/DEMO" + ZeroPad(c.no, 2) + ".TXT", DemoScript(c));
    }
}
