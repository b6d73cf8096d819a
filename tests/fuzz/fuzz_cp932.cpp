// The text reader: fields, numbers and whole lines of a CP932 (or UTF-8) file, and the
// encodings both ways.
#include "Fuzz.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"

KEYDUEL_FUZZ_TARGET(cp932) {
    std::string path = FuzzWrite("DUEL/TEXT.TXT", data, size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Cp932FromUtf8(Utf8FromCp932(bytes));
    Utf8FromCp932(Cp932FromUtf8(bytes));
    for (int pass = 0; pass < 3; ++pass) {
        TextReader in;
        Try([&] {
            in.Open(path);
            for (int i = 0; !in.Eof(); ++i) {
                switch ((pass + i) % 3) {
                case 0: Try([&] { in.ReadField(); }); break;
                case 1: Try([&] { in.ReadInt16(); }); break;
                default: Try([&] { pass == 2 ? in.LineInput() : std::to_string(in.ReadInt32()); });
                }
            }
            Try([&] { in.ReadField(); }); // past the end: error 62
        });
    }
}
