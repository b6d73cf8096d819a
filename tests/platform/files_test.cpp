/*
 * Checks the platform layer's text conversion, file access, settings store and instance lock
 * against real files and processes. The file tests each work in their own TempDir, mostly handing
 * the code under test backslash paths and then looking at the result through the host's own file
 * system. The settings and instance tests work outside such a folder, on state kept under fixed
 * names, so the order of their steps matters.
 */
#include "TempDir.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(TextFiles, Cp932RoundTrip) {
    // The circled digit, the numero sign and the full-width tilde tell code page 932 from plain
    // Shift_JIS, which lacks the first two.
    for (std::string s : {"[難易度]", "ｷｬﾗｸﾀｰﾃﾞｰﾀｴﾗｰ", "ＭＳ ゴシック", "①～№", "abc,123"}) {
        std::string bytes = Cp932FromUtf8(s);
        EXPECT_EQ(Utf8FromCp932(bytes), s);
    }
    // Half-width katakana are single bytes, "難" is two.
    EXPECT_EQ(Cp932FromUtf8("ｷｬﾗ").size(), 3u);
    EXPECT_EQ(Cp932FromUtf8("難"), "\x93\xEF");
    // A character the code page cannot hold does not stop the conversion.
    EXPECT_EQ(Cp932FromUtf8("a😀b"), "a?b");
}

TEST(TextFiles, WriterUsesCp932AndCrLf) {
    TempDir t;
    std::string path = t.str() + "\\out.txt";
    {
        TextWriter w(path);
        w.PrintLine("[難易度]");
        w.PrintLine("");
        w.Close();
    }
    // The empty PrintLine adds a bare line end, hence two in a row.
    EXPECT_EQ(t.read("out.txt"), Cp932FromUtf8("[難易度]") + "\r\n\r\n");
}

TEST(TextFiles, FieldReaderRules) {
    TempDir t;
    t.write("f.txt", Cp932FromUtf8("  a, b ,\"c,d\",12\r\n\r\nlast,\r\n[ＫＥＹ]\r\n2,1"));
    TextReader r(t.str() + "\\f.txt");
    EXPECT_EQ(r.ReadField(), "a");
    EXPECT_EQ(r.ReadField(), "b");
    EXPECT_EQ(r.ReadField(), "c,d");
    EXPECT_EQ(r.ReadInt16(), 12);
    EXPECT_EQ(r.ReadField(), ""); // an empty line is one empty field
    // The comma after "last" is taken together with the line end behind it, so it yields no extra
    // empty field and the next read gives the heading.
    EXPECT_EQ(r.ReadField(), "last");
    EXPECT_EQ(r.ReadField(), "[ＫＥＹ]");
    EXPECT_EQ(r.ReadInt16(), 2);
    EXPECT_EQ(r.ReadInt16(), 1);
    EXPECT_TRUE(r.Eof());
    try {
        // Reading on at the end throws instead of giving "", which would look like an empty line.
        r.ReadField();
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number, 62);
    }
}

TEST(TextFiles, LineInputAndByteOrderMark) {
    TempDir t;
    // The mark marks the file as UTF-8 and must not show up in the first line; the three lines end
    // in CR LF, in LF alone and in nothing.
    t.write("u.txt", "\xEF\xBB\xBFいち\r\nに\nさん");
    TextReader r(t.str() + "/u.txt");
    EXPECT_EQ(r.LineInput(), "いち");
    EXPECT_EQ(r.LineInput(), "に");
    EXPECT_EQ(r.LineInput(), "さん");
    EXPECT_TRUE(r.Eof());
    EXPECT_THROW(TextReader(t.str() + "/missing.txt"), RuntimeError);
}

TEST(TextFiles, AtomicWriteLeavesNoTemporary) {
    TempDir t;
    // The explicit length keeps the zero bytes; 03 00 01 00 reads back low byte first as 3 and 1.
    WriteFileAtomic(t.str() + "\\a.bin", std::string("\x03\x00\x01\x00", 4));
    EXPECT_EQ(ReadInt16File(t.str() + "\\a.bin"), (std::vector<int16_t>{3, 1}));
    EXPECT_FALSE(std::filesystem::exists(t.path / "a.bin.tmp"));
}

TEST(FileSystem, WindowsPathsFoundWithoutRegardToCase) {
    TempDir t;
    t.write("Proj/WAV/Se0001.wav", "x");
    std::string base = t.str();
    EXPECT_TRUE(FileExists(base + "\\PROJ\\wav\\SE0001.WAV"));
    EXPECT_TRUE(FileExists(base + "\\proj\\Wav\\se0001.wav"));
    EXPECT_TRUE(FolderExists(base + "\\PROJ\\WAV\\"));
    EXPECT_FALSE(FileExists(base + "\\PROJ\\WAV"));
    EXPECT_FALSE(FileExists(base + "\\PROJ\\WAV\\SE0002.WAV"));
    EXPECT_EQ(HostPath(base + "\\proj\\wav\\se0001.wav"), base + "/Proj/WAV/Se0001.wav");
    // A new file in an existing folder keeps its own spelling.
    EXPECT_EQ(HostPath(base + "\\PROJ\\New.txt"), base + "/Proj/New.txt");
}

TEST(FileSystem, WildcardListing) {
    TempDir t;
    for (auto n : {"A.TXT", "b.txt", "c.bmp", "noext"}) t.write(std::string("d/") + n, "1");
    std::filesystem::create_directories(t.path / "d/SUB");
    std::string d = t.str() + "\\d\\";
    EXPECT_EQ(ListDir(d + "*.TXT"), (std::vector<std::string>{"A.TXT", "b.txt"}));
    // As under Windows, *.* also matches a name without a dot; folders are left out unless the
    // second argument asks for them, and then files are.
    EXPECT_EQ(ListDir(d + "*.*"), (std::vector<std::string>{"A.TXT", "b.txt", "c.bmp", "noext"}));
    EXPECT_EQ(ListDir(d + "?.BMP"), (std::vector<std::string>{"c.bmp"}));
    EXPECT_EQ(ListDir(d + "*.*", true), (std::vector<std::string>{"SUB"}));
    EXPECT_TRUE(ListDir(t.str() + "\\nowhere\\*.*").empty());
}

TEST(FileSystem, CopyDeleteAndReadOnly) {
    TempDir t;
    t.write("a.txt", "one");
    std::string a = t.str() + "\\a.txt", b = t.str() + "\\b.txt";
    CopyFileOver(a, b);
    t.write("a.txt", "two");
    CopyFileOver(a, b);
    EXPECT_EQ(t.read("b.txt"), "two");
    // POSIX lets a read-only file be unlinked when its folder is writable, so DeleteFile has to
    // refuse by itself.
    std::filesystem::permissions(t.path / "b.txt", std::filesystem::perms::owner_read);
    EXPECT_THROW(DeleteFile(b), RuntimeError);
    ClearAttributes(b);
    DeleteFile(b);
    EXPECT_FALSE(FileExists(b));
    EXPECT_THROW(DeleteFile(b), RuntimeError);
    EXPECT_THROW(CopyFileOver(b, a), RuntimeError);
    MakeFolder(t.str() + "\\new");
    EXPECT_TRUE(FolderExists(t.str() + "\\NEW"));
    RemoveFolder(t.str() + "\\new");
    EXPECT_FALSE(FolderExists(t.str() + "\\new"));
}

TEST(SettingsStore, PutGetDelete) {
    EXPECT_EQ(StoreGet("KDTEST", "S", "K"), "");
    StorePut("KDTEST", "S", "K", "/data/ゲーム");
    StorePut("KDTEST", "T", "K", "other");
    EXPECT_EQ(StoreGet("KDTEST", "S", "K"), "/data/ゲーム");
    StorePut("KDTEST", "S", "K", "");
    EXPECT_EQ(StoreGet("KDTEST", "S", "K"), "");
    // A key holding "" reads like a missing one but still exists: the first delete succeeds, and
    // only the second throws.
    StoreDelete("KDTEST", "S", "K");
    EXPECT_THROW(StoreDelete("KDTEST", "S", "K"), RuntimeError);
    EXPECT_EQ(StoreGet("KDTEST", "T", "K"), "other");
    EXPECT_TRUE(std::filesystem::exists(ConfigHome() + "/KDTEST.ini"));
}

TEST(Instance, SecondLockIsRefusedUntilReleased) {
    // A lock held through another open file of this process stands in for another instance.
    ASSERT_TRUE(AcquireInstanceLock("kdtest"));
    pid_t child = fork();
    // The child reports through its exit status, 0 being the expected outcome: refused here,
    // granted after the release below. _exit keeps it from running the test program's exit
    // handlers.
    if (child == 0) _exit(AcquireInstanceLock("kdtest") ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ReleaseInstanceLock();
    child = fork();
    if (child == 0) _exit(AcquireInstanceLock("kdtest") ? 0 : 1);
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The lock's holder hears a second start through the channel beside its lock, which only
// its owner may open.
TEST(Instance, SecondStartIsHeardByTheHolder) {
    AppInit(0, nullptr);
    EXPECT_FALSE(AskRunningInstance("kdtest")); // nobody listens yet
    int requests = 0;
    ASSERT_TRUE(ListenForInstances("kdtest", [&] { ++requests; }));
    struct stat st {};
    ASSERT_EQ(::stat((WindowsFolder() + "/kdtest.sock").c_str(), &st), 0);
    // The mask takes the group and other bits: 0600 leaves 0, while 0644 would leave 044.
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_TRUE(AskRunningInstance("kdtest"));
    // The bound makes a lost request fail the check below instead of hanging the test.
    for (int i = 0; i < 500 && requests == 0; ++i) DoEvents();
    EXPECT_EQ(requests, 1);
}
