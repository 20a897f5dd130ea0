/*
 * Feeds byte strings that terminals send for keys to KeyDecoder and compares the keys and replies
 * that come out. Bytes go in through feed(), whole keys come out of next(), and settle() decides
 * what the leftover bytes mean once nothing more is expected. The decode() helper runs that cycle
 * for the table of dialects and for the split sequences. The later tests call the decoder by hand,
 * because they check what it answers between the steps or read the replies from next_report().
 */
#include "device/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pc::Key;

// The flag keeps scan codes apart from characters: ext(72) is the up arrow, while Key{72} would be
// the letter H.
Key ext(int scan_code) { return Key{scan_code, true}; }

// Feeds each chunk in turn, taking every whole key after each; settles at the end, as the wait
// after the last byte would.
std::vector<Key> decode(std::vector<std::string> chunks) {
    // A new decoder for each call, so bytes left waiting by one case cannot leak into the next.
    device::terminal::KeyDecoder decoder;
    std::vector<Key> keys;
    for (const auto& chunk : chunks) {
        decoder.feed(chunk);
        while (auto key = decoder.next()) keys.push_back(*key);
    }
    // The loop asks incomplete() and not whether a key came, since settling can yield none:
    // "\x1b[1;" is dropped and leaves an empty list. It ends only if each settle() uses up some of
    // the waiting bytes.
    while (decoder.incomplete()) {
        if (auto key = decoder.settle()) keys.push_back(*key);
        while (auto key = decoder.next()) keys.push_back(*key);
    }
    return keys;
}

struct Case {
    const char* what;
    // Converted from a plain literal, so a NUL byte in a case would end its input there.
    std::string bytes;
    std::vector<Key> keys;
};

TEST(KeyDecoder, DecodesEachDialect) {
    // Some literals are cut in two because a hex escape takes every hex digit after it: "\x1b"
    // followed by 1 has to be written as two pieces, or it would be read as one larger number.
    const Case cases[] = {
        {"printable", "1a%", {Key{'1'}, Key{'a'}, Key{'%'}}},
        {"Enter, Tab, Backspace as DEL and BS", "\r\t\x7f\x08", {Key{13}, Key{9}, Key{8}, Key{8}}},
        {"lone Escape after the wait", "\x1b", {Key{27}}},
        {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
        {"CSI with modifiers", "\x1b[1;5A\x1b[1;2D", {ext(72), ext(75)}},
        {"SS3 arrows and keys", "\x1bOA\x1bOH\x1bOF\x1bOP\x1bOS", {ext(72), ext(71), ext(79), ext(59), ext(62)}},
        {"CSI Home, End",
         "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
         {ext(71), ext(79), ext(71), ext(79), ext(71), ext(79)}},
        {"Insert, Delete, Page Up, Page Down", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(73), ext(81)}},
        {"F1 to F4 as CSI", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[1;2P", {ext(59), ext(60), ext(61), ext(62), ext(59)}},
        {"F5 to F12",
         "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
         {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68), ext(133), ext(134)}},
        {"modified F5", "\x1b[15;5~", {ext(63)}},
        {"rxvt", "\x1b[2^\x1b[3$\x1b[a\x1bOd\x1b[7$", {ext(82), ext(83), ext(72), ext(75), ext(71)}},
        {"Linux console F1 to F5", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
        {"Alt+letter and Alt+digit",
         "\x1bx\x1bQ\x1b"
         "1\x1b"
         "0",
         {ext(45), ext(16), ext(120), ext(129)}},
        {"Escape Escape", "\x1b\x1b", {Key{27}, Key{27}}},
        {"Escape then an arrow", "\x1b\x1b[A", {Key{27}, ext(72)}},
        {"Shift+Tab", "\x1b[Z", {ext(15)}},
        {"keypad in application mode", "\x1bOM\x1bOq", {Key{13}, Key{'1'}}},
        {"unknown CSI dropped whole", "\x1b[99~\x1b[5;5Jx", {Key{'x'}}},
        {"unknown SS3 dropped whole", "\x1bOzx", {Key{'x'}}},
        {"device attributes reply dropped", "\x1b[?62;4c1", {Key{'1'}}},
        {"kitty graphics reply dropped", "\x1b_Gi=31;OK\x1b\\2", {Key{'2'}}},
        {"OSC reply dropped",
         "\x1b]11;rgb:0000/0000/0000\x07"
         "3",
         {Key{'3'}}},
        {"a cut-off sequence is dropped", "\x1b[1;", {}},
        {"non-ASCII character as code page 437", "é£░", {Key{0x82}, Key{0x9C}, Key{0xB0}}},
        {"character without a code page 437 code", "€x", {Key{'x'}}},
        {"broken UTF-8", "\xc3x\xff", {Key{'x'}}},
        {"a huge number saturates and names no key",
         "\x1b[99999999999~\x1b[99999999999999999999;5A1",
         {ext(72), Key{'1'}}},
        {"an intermediate byte before a parameter byte", "\x1b[1;2-3~2", {Key{'2'}}},
        {"an intermediate byte first", "\x1b[ 1A2", {Key{'2'}}},
        {"a sequence with an intermediate byte names no key", "\x1b[1 A\x1b[2$", {ext(82)}},
        {"device control string dropped whole", "\x1bP1$r0m\x1b\\3", {Key{'3'}}},
        {"SOS and PM strings dropped whole", "\x1bXab1\x1b\\\x1b^cd2\x1b\\x", {Key{'x'}}},
        {"nF escape dropped whole", "\x1b(B\x1b#8x", {Key{'x'}}},
        {"ESC inside a sequence starts another", "\x1b[12\x1b[A", {ext(72)}},
        {"ESC inside a string cuts it off", "\x1b]0;title\x1b[B", {ext(80)}},
        {"CAN cancels a sequence",
         "\x1b[1\x18"
         "1",
         {Key{'1'}}},
        {"a control byte cuts a sequence off and is read afresh", "\x1b[1\r", {Key{13}}},
        {"Alt with a non-ASCII character", "\x1b\xc3\xa9x", {Key{'x'}}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode({c.bytes}), c.keys) << c.what;
}

// decode() asks for keys after each chunk, so these also check that a half-received sequence
// yields nothing early, such as an Escape for the first byte of "\x1b" and "[A".
TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
    EXPECT_EQ(decode({"\x1b", "[A"}), std::vector<Key>{ext(72)});
    EXPECT_EQ(decode({"\x1b[", "1;5", "A"}), std::vector<Key>{ext(72)});
    EXPECT_EQ(decode({"\x1bO", "P"}), std::vector<Key>{ext(59)});
    EXPECT_EQ(decode({"\xc3", "\xa9"}), std::vector<Key>{Key{0x82}});
    // The cut falls inside the reply's number, and neither "2;4c" nor any part of it may come out
    // as typed keys.
    EXPECT_EQ(decode({"\x1b[?6", "2;4c", "1"}), std::vector<Key>{Key{'1'}});
}

TEST(KeyDecoder, ACutOffStringIsDroppedWhenSettledAndLaterKeysCount) {
    device::terminal::KeyDecoder decoder;
    decoder.feed("\x1b]");
    decoder.feed(std::string(100000, 'x'));  // no terminator: all of it belongs to the string
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.incomplete());
    EXPECT_EQ(decoder.settle(), std::nullopt);
    // The 1 counts as a key only because settle() ended the string; before that it would have been
    // one more byte of it.
    decoder.feed("1");
    EXPECT_EQ(decoder.next(), Key{'1'});
    EXPECT_EQ(decoder.next_report(), std::nullopt);
}

TEST(KeyDecoder, ReportsAreKeptWholeUnlessTooLong) {
    device::terminal::KeyDecoder decoder;
    // With the l and the terminator around it, the string passes the limit whether the limit
    // counts the whole sequence or only the text inside.
    const std::string title = "\x1b]l" + std::string(device::terminal::KeyDecoder::longest_report, 't') + "\x1b\\";
    // The long string stands between two short replies, so dropping it must lose neither neighbour
    // and must keep their order.
    decoder.feed("\x1b[?62;4c" + title + "\x1b_Gi=31;OK\x1b\\");
    EXPECT_EQ(decoder.next_report(), "\x1b[?62;4c");
    EXPECT_EQ(decoder.next_report(), "\x1b_Gi=31;OK\x1b\\");
    EXPECT_EQ(decoder.next_report(), std::nullopt);
    // Neither the kept replies nor the dropped title leave bytes behind that read as keys.
    EXPECT_EQ(decoder.next(), std::nullopt);
}

TEST(KeyDecoder, WaitingBytesAreKeptUntilSettled) {
    device::terminal::KeyDecoder decoder;
    decoder.feed("\x1b");
    // A lone ESC may still begin a sequence, so next() holds it back, and only settle() makes it
    // the Escape key.
    EXPECT_EQ(decoder.next(), std::nullopt);
    EXPECT_TRUE(decoder.incomplete());
    EXPECT_EQ(decoder.settle(), Key{27});
    EXPECT_FALSE(decoder.incomplete());
    decoder.feed("\x1bO");  // Alt+O when nothing follows
    EXPECT_EQ(decoder.next(), std::nullopt);
    // ESC O also begins keys such as "\x1bOP" for F1, so the choice waits for settle(), which
    // gives one Alt key and not Escape followed by O.
    EXPECT_EQ(decoder.settle(), ext(24));
}

}  // namespace
