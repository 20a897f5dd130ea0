/*
 * Checks the key scripts in both directions: text parsed into keys, and keys written back as text
 * that parses to the same codes. The whole-script parser is the yardstick for the readers that
 * work in pieces: the same script goes through both, and their keys and faults must agree. A pipe
 * stands in for a file that is still being written while it plays. The last test compares the
 * wordings made from one fault.
 */
#include "device/key_script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "device/key_source.h"
#include "tests/device/script_in_pieces.h"

namespace {

// A refused script is reported here and comes back as an empty list. The checks are EXPECT because
// gtest's ASSERT macros can't be used in a function that returns a value.
std::vector<int> codes(const std::string& script) {
    std::string error;
    const auto keys = device::parse_key_script(script, error);
    EXPECT_TRUE(keys) << script << ": " << error;
    std::vector<int> out;
    if (keys) {
        for (const auto& key : *keys) {
            EXPECT_FALSE(key.extended);
            out.push_back(key.code);
        }
    }
    return out;
}

TEST(KeyScript, EachCharacterIsOneKeyCode) {
    EXPECT_EQ(codes("12x3"), (std::vector<int>{49, 50, 120, 51}));
    EXPECT_EQ(codes("\\e\\r\\\\"), (std::vector<int>{27, 13, 92}));
    EXPECT_EQ(codes("\\x00H\\x1B\\xff"), (std::vector<int>{0, 72, 27, 255}));
    EXPECT_EQ(codes("é£"), (std::vector<int>{0x82, 0x9C}));  // their code page 437 codes
    EXPECT_EQ(codes(""), (std::vector<int>{}));
}

// The codes survive the round trip, but the extended flag does not: {72, true} is written as \x00H
// and read back as two plain keys, 0 and 72. So the 11 keys here, two of them extended, give 13
// codes.
TEST(KeyScript, TextOfKeysReadsBackAsTheSameCodes) {
    using pc::Key;
    const std::vector<Key> keys = {{'1'}, {27}, {13}, {'\\'}, {8}, {0x82}, {' '}, {'~'}, {72, true}, {133, true}, {0}};
    const std::string text = device::key_script_text(keys);
    EXPECT_EQ(text, "1\\e\\r\\\\\\x08\\x82 ~\\x00H\\x00\\x85\\x00");
    EXPECT_EQ(codes(text), (std::vector<int>{'1', 27, 13, '\\', 8, 0x82, ' ', '~', 0, 72, 0, 133, 0}));
    EXPECT_EQ(device::key_script_text({}), "");
}

TEST(KeyScript, BadEscapesAndUnknownCharactersAreRefused) {
    // In turn: a backslash with nothing after it, an unknown escape letter, one hex digit where
    // two are needed, a digit that is not hex, an unknown letter again, a character code page 437
    // lacks, and a byte that is not UTF-8.
    for (const std::string script : {"\\", "1\\n", "\\x4", "\\xg0", "\\q", "€", "\xff"}) {
        std::string error;
        EXPECT_FALSE(device::parse_key_script(script, error)) << script;
        EXPECT_FALSE(error.empty());
    }
}

TEST(KeyScript, PrintableTextEscapesControlsAndBrokenBytes) {
    // Some literals are split before "1m" because a C++ hex escape takes every hex digit that
    // follows: "\x9b1m" would be read as \x9b1 and then m.
    const std::pair<std::string, std::string> cases[] = {
        {"plain --graphics", "plain --graphics"},
        {"a\x1b[2Jb\nc\r", "a\\x1b[2Jb\\x0ac\\x0d"},
        {"\x7f", "\\x7f"},
        {"caf\xc3\xa9 \xe2\x95\x94", "caf\xc3\xa9 \xe2\x95\x94"},  // UTF-8 stays
        {"\xc2\x9b"
         "1m",
         "\\xc2\\x9b1m"},  // C1 CSI as UTF-8
        {"\x9b"
         "1m\xff\xc3",
         "\\x9b1m\\xff\\xc3"},  // bytes that are not UTF-8
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(device::printable(text), shown);
}

}  // namespace

namespace {

TEST(KeyScript, InPiecesOfAnySizeItGivesTheKeysAndTheFaultOfTheWhole) {
    // The scripts hold tokens that small pieces cut apart: four-character escapes, characters of
    // two and three bytes, and \r\n pairs. Some also end in the middle of a token. Size 64 holds
    // each of them in one piece.
    for (const std::string script :
         {"\\r1122x\\e", "ab\r\ncd\n\re", "é£\\x00H\\\\", "12\\x4", "1€2", "\\", "\\xf", "\xe2\x95", "1\r", ""}) {
        std::string whole_error;
        const auto whole = device::parse_key_script(script, whole_error, false);
        for (const size_t size : {1, 2, 3, 5, 64}) {
            const auto [keys, fault] = read_in_pieces(script, size);
            EXPECT_EQ(fault, whole ? "" : whole_error) << script << " in pieces of " << size;
            // Keys are compared only for a script that parses whole, since a reader in pieces can
            // hand out keys before it reaches the fault.
            if (whole) {
                EXPECT_EQ(keys, *whole) << script << " in pieces of " << size;
            }
        }
    }
}

TEST(KeyScript, AFileIsReadAsItPlaysAndItsFaultNamesItsPlace) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    device::KeyScriptFile file(ends[0], "plan");
    ASSERT_EQ(write(ends[1], "12", 2), 2);
    // The write end is still open and holds only two bytes, so a reader that waited for the end of
    // the file or for a full piece would block here for good.
    EXPECT_EQ(file.next(), pc::Key{'1'});  // taken before the rest has been written
    ASSERT_EQ(write(ends[1], "\n3\\q", 4), 4);
    close(ends[1]);
    EXPECT_EQ(file.next(), pc::Key{'2'});
    EXPECT_EQ(file.next(), pc::Key{'3'});
    // The end of the keys and a fault both give nullopt; fault() tells them apart. The keys before
    // the bad escape have already been handed out.
    EXPECT_EQ(file.next(), std::nullopt);
    // The script is 12, a newline, 3 and \q. The newline gives no key but counts as character 3,
    // which puts the backslash at 5.
    EXPECT_EQ(file.fault(), "plan: bad escape at character 5 of the keys (use \\e, \\r, \\xHH or \\\\)");
    std::string error;
    EXPECT_EQ(device::open_key_script("/no/such/plan", error), nullptr);
    EXPECT_EQ(error, "cannot read /no/such/plan: No such file or directory");
}

// Bytes held elsewhere play as a file does, a piece at a time: a token across the boundary of
// two pieces is one key, and a fault is found where the whole script has it.
TEST(KeyScript, BytesHeldElsewherePlayAsTheWholeParsesThem) {
    const size_t piece = device::KeyScriptFile::piece_size;
    // The backslash and the x are the last two bytes of the first piece, and the digits 41 open
    // the second.
    const std::string across = std::string(piece - 2, '2') + "\\x41\\r1";  // "\x41" at the end of piece 1
    // The second script has its fault in the third piece, at character 2 * piece + 4, so the count
    // must run on across pieces.
    for (const std::string& script :
         {across, std::string(piece * 2 + 3, '1') + "\\q", std::string("\\r12"), std::string()}) {
        std::string error;
        device::ScriptFault whole_fault{};
        const auto whole = device::parse_key_script(script, error, true, &whole_fault);
        const HeldPlay played = play_held_bytes(script);
        if (whole) {
            EXPECT_EQ(played.keys, *whole) << script.size();
            EXPECT_FALSE(played.found);
        } else {
            ASSERT_TRUE(played.found) << script.size();
            EXPECT_EQ(played.found->character, whole_fault.character);
            EXPECT_EQ(played.fault, error);
        }
    }
}

}  // namespace

namespace {

// A fault is data, worded once for the command line and once for the page's address.
TEST(ScriptFault, IsWordedForTheKeysAndForTheAddress) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"12\\q", "bad escape at character 3 of the keys (use \\e, \\r, \\xHH or \\\\)",
         "bad escape at character 3 of the address"},
        {"1€", "character 2 of the keys is no key of the PC keyboard", "character 2 of the address is no PC key"},
    };
    for (const auto& [script, keys, address] : cases) {
        std::string error;
        device::ScriptFault fault{};
        EXPECT_FALSE(device::parse_key_script(script, error, true, &fault));
        EXPECT_EQ(error, keys);
        // Words made from the fault alone must equal the parser's own error, so the two can't
        // drift apart.
        EXPECT_EQ(device::fault_words(fault), keys);
        EXPECT_EQ(device::address_fault_words(fault), address);
    }
}

}  // namespace
