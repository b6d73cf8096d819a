// The demo data folder as a whole: every file the game or the data utility looks for is
// there, in a form it can read, and two runs of the generator write the same bytes.
#include "game/typing/modKANA.h"
#include "game/typing/modROMAJI.h"
#include "platform/Strings.h"
#include "tests/mkdemo/DemoTree.h"
#include "tools/mkdemo/Roster.h"
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// Checks the demo data folder from the build file by file, by reading its bytes, text lines and
// pictures and comparing them with fixed sizes, counts and the roster. The small helpers come
// first: byte readers for both byte orders, a file filter over the tree, and a MIDI reader that
// boils a piece down to a few facts. The tests share no state and may run in any order, since each
// reads the folder afresh through the DemoTree helpers. One test also runs the generator into a
// temporary folder and compares the two trees.
uint32_t Le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    // Starts from the last byte, the most significant one, so 22 56 00 00 gives 0x5622, or 22050.
    // The cast to uint8_t keeps a byte of 0x80 or more from spreading its sign over the higher
    // bits.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}
// The same with the most significant byte first, as MIDI stores numbers: 07 A1 20 gives 500000.
// Four bytes are the most that fit the result.
uint32_t Be(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | uint8_t(s[at + size_t(i)]);
    return v;
}

// Paths come back relative to the demo root and sorted, because TreeFiles returns a map. The slash
// added to the folder keeps "TEXT" from matching a longer folder name that starts the same way.
// The suffix is compared with its case.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& [rel, bytes] : TreeFiles(DemoTree()))
        if (rel.rfind(folder + "/", 0) == 0 && rel.size() > suffix.size() &&
            rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(rel);
    return out;
}

// An empty error means the file was read to its end. The early returns fill in the error alone and
// leave the rest at these defaults, with barTicks 0, so check the error before dividing by it.
struct MidiInfo {
    std::string error;
    double seconds = 0;
    uint32_t endTick = 0, barTicks = 0;
    bool sameEnds = true, balanced = true, noteAtEnd = false;
};

// Reads a standard MIDI file the way a player would: tracks, running status, tempo map.
MidiInfo ParseMidi(const std::string& f) {
    MidiInfo info;
    // The header must be exactly 6 bytes long, which is why the first track can be looked for at
    // offset 14.
    if (f.size() < 14 || f.compare(0, 4, "MThd") != 0 || Be(f, 4, 4) != 6)
        return {"no MThd header"};
    uint32_t format = Be(f, 8, 2), tracks = Be(f, 10, 2), division = Be(f, 12, 2);
    // Format 2 holds independent sequences with no common timeline, and a division with its top
    // bit set counts time-code frames instead of ticks per quarter note. The sums below fit
    // neither.
    if (format > 1 || tracks == 0 || division == 0 || division & 0x8000) return {"bad header"};
    // Microseconds per quarter note, keyed by absolute tick and shared by all tracks. MIDI assumes
    // 500000 (120 beats a minute) until told otherwise; a tempo event at tick 0 replaces this
    // entry.
    std::map<uint32_t, uint32_t> tempo{{0, 500000}};
    // The denominator is kept as MIDI stores it, as a power of two: 2 means quarter notes, so this
    // is 4/4.
    uint32_t num = 4, den = 2;
    size_t at = 14;
    std::set<uint32_t> ends;
    std::vector<uint32_t> onTicks;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (at + 8 > f.size() || f.compare(at, 4, "MTrk") != 0) return {"missing MTrk"};
        size_t len = Be(f, at + 4, 4), p = at + 8, end = p + len;
        if (end > f.size()) return {"track past the end"};
        uint32_t tick = 0;
        int status = 0;
        std::map<int, int> open;
        bool ended = false;
        while (p < end && !ended) {
            uint32_t delta = 0;
            int guard = 0;
            // A delta time has seven bits per byte, and the high bit says another byte follows: 81
            // 48 is 1 * 128 + 72 = 200 ticks. The guard stops after four bytes, the longest the
            // format allows.
            do delta = (delta << 7) | (uint8_t(f[p]) & 0x7F);
            while (uint8_t(f[p++]) & 0x80 && ++guard < 4);
            tick += delta;
            int b = uint8_t(f[p]);
            if (b == 0xFF) {
                // A meta event is FF, type, length, then data, so its data starts at p + 3.
                int type = uint8_t(f[p + 1]), n = uint8_t(f[p + 2]);
                if (type == 0x51) tempo[tick] = Be(f, p + 3, 3);
                if (type == 0x58) num = uint8_t(f[p + 3]), den = uint8_t(f[p + 4]);
                if (type == 0x2F) ended = true, ends.insert(tick);
                p += 3 + size_t(n);
                continue;
            }
            // Running status: when the byte is data, p stays put and the previous status applies
            // again.
            if (b & 0x80) status = b, ++p;
            if (status == 0) return {"data without status"};
            // Program change (0xC) and channel pressure (0xD) carry one data byte, the other
            // channel messages two. Taking the wrong number would put every later event out of
            // step.
            int kind = status >> 4, key = uint8_t(f[p]),
                vel = kind == 0xC || kind == 0xD ? 0 : uint8_t(f[p + 1]);
            p += kind == 0xC || kind == 0xD ? 1 : 2;
            // The channel goes above the key, so the same key held on two channels is counted as
            // two notes.
            int id = ((status & 0xF) << 8) | key;
            // A note-on with velocity 0 is a note-off by the MIDI standard, so it falls through to
            // the branch below.
            if (kind == 0x9 && vel > 0)
                ++open[id], onTicks.push_back(tick);
            else if (kind == 0x8 || kind == 0x9) {
                if (open[id] <= 0) info.balanced = false;
                --open[id];
            }
        }
        if (!ended) return {"track without its end"};
        for (const auto& [id, n] : open)
            if (n != 0) info.balanced = false;
        // The next track starts where this one's declared length ends, wherever its end event
        // stood.
        at = end;
    }
    info.sameEnds = ends.size() == 1;
    // The set cannot be empty here: there is at least one track, and a track without its end has
    // already returned.
    info.endTick = *ends.rbegin();
    // The division counts ticks per quarter note, so four of them make a whole note. With 480, 3/4
    // gives 480 * 4 * 3 >> 2 = 1440 ticks and 6/8 gives 480 * 4 * 6 >> 3 = 1440. The last time
    // signature read serves the whole piece.
    info.barTicks = division * 4 * num >> den;
    for (uint32_t t : onTicks) info.noteAtEnd |= t >= info.endTick;
    // Each tempo holds until the next one or the end of the piece. At 480 ticks per quarter and
    // 500000 microseconds, 960 ticks add 960 / 480 * 0.5 = 1 second. A tempo set at or after the
    // end adds nothing; the comparison also keeps the unsigned subtraction from wrapping.
    for (auto it = tempo.begin(); it != tempo.end(); ++it) {
        auto next = std::next(it);
        uint32_t until = next == tempo.end() ? info.endTick : std::min(next->first, info.endTick);
        if (until > it->first)
            info.seconds += double(until - it->first) / division * it->second / 1e6;
    }
    return info;
}

} // namespace

// The build's folder and a fresh run of the generator as a command. The command must run
// where there is no display (a terminal, ssh, a script), so it is started with every display
// variable removed.
TEST(MkdemoFolder, TwoRunsWriteTheSameBytes) {
    TempDir out;
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                      KEYDUEL_BIN_DIR + "/tools/mkdemo/keyduel-mkdemo' '" + out.str() +
                      "/demo' > '" + out.str() + "/log' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << out.read("log");
    auto a = TreeFiles(DemoTree()), b = TreeFiles(out.str() + "/demo");
    // With equal counts, finding each file of one tree in the other proves that both hold the same
    // names.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [rel, bytes] : a) {
        auto it = b.find(rel);
        ASSERT_NE(it, b.end()) << rel;
        // Compared as a bool, so a mismatch prints the file's name and not its bytes.
        EXPECT_TRUE(it->second == bytes) << rel << " differs between runs";
    }
}

// The data utility copies what FILELIST.TXT names: kind 0 for top-level files, kind 1
// for folders (one level, not descended into).
TEST(MkdemoFolder, FileListNamesEveryFileAndFolder) {
    std::set<std::string> files, folders;
    for (const std::string& line : DemoLines("FILELIST.TXT")) {
        std::vector<std::string> f = Split(line, ",");
        // Lines whose first field is not a plain number are passed over. Of the rest, 0 goes to
        // the files and any other number to the folders.
        if (f.empty() || f[0].empty() || f[0].find_first_not_of("0123456789") != std::string::npos)
            continue;
        (f[0] == "0" ? files : folders).insert(Trim(f.size() > 1 ? f[1] : ""));
    }
    EXPECT_FALSE(folders.empty());
    for (const auto& [rel, bytes] : TreeFiles(DemoTree())) {
        size_t slash = rel.find('/');
        if (slash == std::string::npos) {
            EXPECT_TRUE(files.count(rel)) << rel << " is not listed";
        } else {
            // Only the first part of the path is looked up, as the list names top-level folders.
            // The next check allows no second slash.
            EXPECT_TRUE(folders.count(rel.substr(0, slash))) << rel << " is in an unlisted folder";
            EXPECT_EQ(rel.find('/', slash + 1), std::string::npos)
                << rel << " is nested too deep to be copied";
        }
    }
    // The other direction: nothing may be listed that is not on disk.
    for (const std::string& f : files) {
        EXPECT_TRUE(DemoHas(f)) << "listed but missing: " << f;
    }
    for (const std::string& d : folders) {
        EXPECT_TRUE(std::filesystem::is_directory(DemoPath(d))) << d;
    }
}

TEST(MkdemoFolder, TextFilesAreCp932WithCrLf) {
    int count = 0;
    for (const auto& [rel, bytes] : TreeFiles(DemoTree())) {
        if (rel.size() < 4 || rel.compare(rel.size() - 4, 4, ".TXT") != 0) continue;
        ++count;
        // Bytes that CP932 cannot represent do not survive the trip to UTF-8 and back unchanged.
        EXPECT_EQ(Cp932FromUtf8(Utf8FromCp932(bytes)), bytes) << rel << " is not clean CP932";
        EXPECT_GE(bytes.size(), 2u) << rel;
        EXPECT_EQ(bytes.compare(bytes.size() - 2, 2, "\r\n"), 0)
            << rel << " does not end its last line";
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
                ADD_FAILURE() << rel << " has a bare LF at byte " << i;
                // One report per file is enough; a file written with bare LFs would otherwise fail
                // once per line.
                break;
            }
    }
    // Keeps the test from passing because the filter matched few files or none.
    EXPECT_GT(count, 150);
}

TEST(MkdemoFolder, StartupFilesNameTheProject) {
    std::vector<std::string> proj = DemoLines("PROJVAVUZO2.TXT");
    ASSERT_EQ(proj.size(), 1u);
    std::vector<std::string> f = Split(proj[0], ",");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[1], kProject);
    EXPECT_TRUE(std::filesystem::is_directory(DemoPath(f[1])));
    // TYPEINIT2.TXT: identity, spare, launches, two key sets, WAIT, HP, POINT.
    TextReader in(DemoPath("TYPEINIT2.TXT"));
    EXPECT_FALSE(in.ReadField().empty());
    std::vector<int> values;
    for (int i = 0; i < 7; ++i) values.push_back(in.ReadInt16());
    EXPECT_EQ(values, (std::vector<int>{2, 0, 2, 1, 0, 1, 1}));
    EXPECT_TRUE(in.Eof());
    std::vector<std::string> make = DemoLines(kProject + "/MAKEDATA.TXT");
    // Both counts must follow the roster, so adding a character means generating the folder again.
    EXPECT_EQ(make[0], "chrmax," + std::to_string(Roster().size()));
    EXPECT_EQ(make[1], "chruse," + std::to_string(Roster().size()));
}

TEST(MkdemoFolder, PicturesHaveTheSizeTheirUseNeeds) {
    const struct {
        std::string rel;
        QSize size;
    } shared[] = {
        {"CG/LOGO.BMP", {356, 72}},           {kProject + "/TITLE.BMP", {582, 413}},
        {kProject + "/BACK.BMP", {480, 240}}, {kProject + "/SELCHR.BMP", {960, 1760}},
        {kProject + "/CARD.BMP", {800, 720}},
    };
    for (const auto& p : shared) {
        EXPECT_EQ(DemoImage(p.rel).size(), p.size) << p.rel;
    }
    for (const Character& c : Roster()) {
        std::string nn = ZeroPad(c.no, 2);
        EXPECT_EQ(DemoImage(kProject + "/BG" + nn + ".BMP").size(), QSize(480, 240)) << c.name;
        QImage end = DemoImage(kProject + "/END" + nn + ".BMP");
        EXPECT_TRUE(end.width() <= 800 && end.height() <= 800 && end.width() % 400 == 0 &&
                    end.height() % 200 == 0)
            << c.name;
    }
    for (const std::string& cg : FilesIn(kProject, "M.BMP")) {
        // Cutting the five characters of "M.BMP" leads from a mask to its picture: CH07M.BMP
        // belongs to CH07.BMP.
        std::string picture = cg.substr(0, cg.size() - 5) + ".BMP";
        EXPECT_EQ(DemoImage(cg).size(), DemoImage(picture).size()) << cg;
    }
}

// Each character's card (160 x 220, six per row) and face (48 x 48 from y = 80, ten per
// row) is drawn, and drawn differently from the others.
TEST(MkdemoFolder, CardsAndFacesSitWhereTheGameCutsThem) {
    QImage cards = DemoImage(kProject + "/SELCHR.BMP"), faces = DemoImage(kProject + "/CARD.BMP");
    std::set<std::string> thumbnails;
    for (const Character& c : Roster()) {
        // Character 13 has its card in column 1, row 2, at (160, 440), and its face in column 3,
        // row 1, at (144, 128).
        QImage card = cards.copy(160 * (c.no % 6), 220 * (c.no / 6), 160, 220);
        QImage face = faces.copy(48 * (c.no % 10), 48 * (c.no / 10) + 80, 48, 48);
        // An empty cell would have a single colour, so counting distinct ones shows that something
        // is drawn there.
        std::set<QRgb> colours;
        for (int y = 0; y < 220; y += 4)
            for (int x = 0; x < 160; x += 4) colours.insert(card.pixel(x, y));
        EXPECT_GT(colours.size(), 20u) << "card of " << c.name;
        colours.clear();
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) colours.insert(face.pixel(x, y));
        EXPECT_GT(colours.size(), 10u) << "face of " << c.name;
        // The thumbnail's raw bytes serve as the set's key. Cards must differ in these 16 x 22
        // picked pixels; a difference that falls between them does not count.
        QImage thumb = card.scaled(16, 22).convertToFormat(QImage::Format_RGB32);
        thumbnails.insert(std::string(reinterpret_cast<const char*>(thumb.constBits()),
                                      size_t(thumb.sizeInBytes())));
    }
    EXPECT_EQ(thumbnails.size(), Roster().size()) << "two cards look alike";
}

// The game blits a sheet by ANDing the mask and XORing the sprite: outside the mask the
// sprite must be exactly black, and the mask only black and white.
TEST(MkdemoFolder, SpriteSheetsMatchTheirMasks) {
    for (const Character& c : Roster()) {
        std::string nn = ZeroPad(c.no, 2);
        QImage sheet =
            DemoImage(kProject + "/CH" + nn + ".BMP").convertToFormat(QImage::Format_RGB32);
        QImage mask =
            DemoImage(kProject + "/CH" + nn + "M.BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(sheet.size(), QSize(1000, 1000)) << c.name;
        ASSERT_EQ(mask.size(), QSize(1000, 1000)) << c.name;
        int leaks = 0, grey = 0;
        for (int y = 0; y < 1000; ++y)
            for (int x = 0; x < 1000; ++x) {
                // Drops the alpha byte, which is 0xFF in every RGB32 pixel and would spoil the
                // comparisons.
                QRgb m = mask.pixel(x, y) & 0xFFFFFF;
                if (m != 0 && m != 0xFFFFFF) ++grey;
                // White in the mask keeps the background through the AND, and black in the sprite
                // leaves it alone in the XOR. Any other colour there would flip bits of the
                // background.
                if (m == 0xFFFFFF && (sheet.pixel(x, y) & 0xFFFFFF) != 0) ++leaks;
            }
        EXPECT_EQ(grey, 0) << c.name;
        EXPECT_EQ(leaks, 0) << c.name;
        // The standing cell: the feet reach the bottom of the cell, where the battle's
        // ground is, and stand in the middle of it.
        int lowest = -1, left = 100, right = -1;
        // Rows are scanned downwards, so the last assignment leaves the lowest row that has a
        // drawn pixel.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if ((mask.pixel(x, y) & 0xFFFFFF) == 0) lowest = y;
        // The bottom seven rows stand for the feet; the middle of their leftmost and rightmost
        // pixels must lie between 40 and 60.
        for (int y = lowest - 6; y <= lowest; ++y)
            for (int x = 0; x < 100; ++x)
                if ((mask.pixel(x, y) & 0xFFFFFF) == 0)
                    left = std::min(left, x), right = std::max(right, x);
        EXPECT_GE(lowest, 94) << c.name << " floats above the ground";
        EXPECT_NEAR((left + right) / 2.0, 50, 10) << c.name;
    }
}

TEST(MkdemoFolder, WavesAreCleanShortPcm) {
    std::vector<std::string> waves = FilesIn("WAV", ".WAV"), voices = FilesIn(kProject, ".WAV");
    waves.insert(waves.end(), voices.begin(), voices.end());
    EXPECT_GT(waves.size(), 14u + 32u * 9u);
    for (const std::string& rel : waves) {
        std::string w = DemoBytes(rel);
        // The header fields are read at fixed offsets, so a file shorter than these 44 bytes must
        // stop the test.
        ASSERT_GE(w.size(), 44u) << rel;
        EXPECT_EQ(w.substr(0, 4), "RIFF") << rel;
        EXPECT_EQ(w.substr(8, 8), "WAVEfmt ") << rel;
        // The RIFF size leaves out the first eight bytes, the tag and the size itself.
        EXPECT_EQ(Le(w, 4, 4), w.size() - 8) << rel;
        EXPECT_EQ(Le(w, 20, 2), 1u) << rel << " is not PCM";
        EXPECT_EQ(Le(w, 22, 2), 1u) << rel << " is not mono";
        EXPECT_EQ(Le(w, 24, 4), 22050u) << rel;
        EXPECT_EQ(Le(w, 34, 2), 16u) << rel;
        EXPECT_EQ(w.substr(36, 4), "data") << rel;
        uint32_t bytes = Le(w, 40, 4);
        // The samples must fill the file to its end, which also keeps the sample reads below
        // inside it.
        ASSERT_EQ(bytes + 44, w.size()) << rel;
        int peak = 0;
        size_t n = bytes / 2;
        for (size_t i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(int(int16_t(Le(w, 44 + 2 * i, 2)))));
        EXPECT_GT(peak, 8000) << rel << " is too quiet";
        EXPECT_LT(peak, 32000) << rel << " is clipped";
        EXPECT_LT(std::abs(int(int16_t(Le(w, 44, 2)))), 300) << rel << " starts with a click";
        EXPECT_LT(std::abs(int(int16_t(Le(w, 44 + 2 * (n - 1), 2)))), 300)
            << rel << " ends with a click";
        // At 22050 mono samples a second, two seconds are 44100 samples.
        EXPECT_LT(n, 22050u * 2) << rel << " is longer than two seconds";
    }
}

TEST(MkdemoFolder, MusicLoopsOnABarLineAfterThirtySeconds) {
    std::vector<std::string> pieces = FilesIn("MUSIC", ".MID");
    std::set<std::string> names(pieces.begin(), pieces.end());
    for (int n : {1, 2, 3, 4, 5, 23}) {
        EXPECT_TRUE(names.count("MUSIC/MUSIC" + ZeroPad(n, 2) + ".MID")) << n;
    }
    for (const Character& c : Roster()) {
        EXPECT_TRUE(names.count("MUSIC/MUSIC" + ZeroPad(ThemeMusic(c.no), 2) + ".MID")) << c.name;
    }
    for (const std::string& rel : pieces) {
        // The error is asserted first, because a failed parse leaves barTicks at 0 and the modulo
        // below would divide by it.
        MidiInfo m = ParseMidi(DemoBytes(rel));
        ASSERT_EQ(m.error, "") << rel;
        EXPECT_GE(m.seconds, 30.0) << rel;
        EXPECT_LT(m.seconds, 120.0) << rel;
        EXPECT_TRUE(m.sameEnds) << rel << ": tracks end at different ticks";
        // A piece that stopped inside a bar would shift the beat on each repeat. In 4/4 at 480
        // ticks per quarter a bar is 1920 ticks, so an end at 96000 closes bar 50.
        EXPECT_EQ(m.endTick % m.barTicks, 0u) << rel << " does not end on a bar line";
        EXPECT_TRUE(m.balanced) << rel << " leaves notes hanging";
        EXPECT_FALSE(m.noteAtEnd) << rel;
    }
}

TEST(MkdemoFolder, WordFilesFillFiveLevelsOfGrowingWordsAtAFairPace) {
    std::vector<std::string> files = FilesIn("TEXT", ".TXT");
    EXPECT_GE(files.size(), 20u);
    size_t total = 0;
    std::vector<std::string> all;
    for (const std::string& rel : files) {
        TextReader in(DemoPath(rel));
        std::string title = in.ReadField();
        EXPECT_FALSE(title.empty()) << rel;
        std::vector<std::string> words;
        std::vector<double> times;
        // After the title the fields alternate between a word and its time, so the file must not
        // end between the two.
        while (!in.Eof()) {
            words.push_back(in.ReadField());
            ASSERT_FALSE(in.Eof()) << rel << ": a word without its time";
            times.push_back(std::stod(in.ReadField()));
        }
        // The game splits a file into five levels of a fifth each: every word is used.
        ASSERT_GE(words.size(), 100u) << rel;
        ASSERT_EQ(words.size() % 5, 0u) << rel;
        total += words.size();
        all.insert(all.end(), words.begin(), words.end());
        std::set<std::string> distinct(words.begin(), words.end());
        EXPECT_EQ(distinct.size(), words.size()) << rel;
        // A file of 100 words has 20 per level, taken in file order, so the order of the words
        // decides their level.
        size_t per = words.size() / 5;
        double previous = 0;
        for (size_t level = 0; level < 5; ++level) {
            double sum = 0;
            for (size_t i = level * per; i < (level + 1) * per; ++i) {
                const std::string& w = words[i];
                EXPECT_TRUE(IsKanaOnly(w)) << rel << ": " << w;
                sum += double(KanaToRomaji(w).size());
                // The computer of a NORMAL first stage types a character per base time,
                // one poll of 50 ms at a time; a player typing four keys a second needs
                // about as long, for short words and long phrases alike.
                double computer = double(Len(w)) * std::ceil(times[i] / 0.05 - 1e-9) * 0.05 + 0.05;
                // A hiragana word of 6 keys takes the player (6 + 2) / 4 + 0.6 = 2.6 seconds, so
                // the computer must need between 2.34 and 3.38. For the computer, a Len of 4 and a
                // time of 0.32 make 7 polls each: 4 * 0.35 + 0.05 = 1.45 seconds. The 1e-9 stops a
                // rounding error on an exact multiple of 0.05 from costing an extra poll.
                double player =
                    (KanaToRomaji(w).size() + 2 + (IsKatakanaWord(w) ? 1 : 0)) / 4.0 + 0.6;
                EXPECT_GT(computer / player, 0.9) << rel << ": " << w;
                EXPECT_LT(computer / player, 1.3) << rel << ": " << w;
            }
            // The average number of keys must rise strictly from level to level; the first one
            // only has to be above 0.
            EXPECT_GT(sum / double(per), previous)
                << rel << ": level " << level + 1 << " takes no more keys than the one before";
            previous = sum / double(per);
        }
        // After the loop this is the average of the fifth level, the hardest.
        EXPECT_LE(previous, 30) << rel;
    }
    EXPECT_GE(total, 2000u);
    // Material for the kana that players miss most: each has words of its own to drill.
    const struct {
        const char* kana;
        size_t least;
    } hard[] = {{"ぢ", 10}, {"づ", 30}, {"ヴ", 20},  {"ゃ", 50},
                {"ゅ", 50}, {"ょ", 50}, {"っ", 100}, {"ー", 100}};
    for (const auto& h : hard) {
        size_t n = 0;
        // Counts words, not occurrences: a word with the kana twice adds 1. The same word in two
        // files adds 2, as words are distinct only within a file.
        for (const std::string& w : all) n += w.find(h.kana) != std::string::npos;
        EXPECT_GE(n, h.least) << h.kana;
    }
    bool hiragana = false, katakana = false;
    // The condition picks which flag to set, so one word of each kind anywhere is enough.
    for (const std::string& w : all) (IsKatakanaWord(w) ? katakana : hiragana) = true;
    EXPECT_TRUE(hiragana && katakana);
}
