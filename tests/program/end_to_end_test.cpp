// Input bytes to output bytes and exit status, the program run as a whole.

#include <gtest/gtest.h>

#include <string>

#include "expected_report.hpp"
#include "program_runner.hpp"

namespace {

using namespace std::string_literals;

// Each test here hands run_program a run_setup and compares the captured output, errors or exit
// status with what they should be. The tests around the worked example share this constant, built
// from a report spelt out byte for byte, so they don't depend on expected_report being right. The
// table of cases instead drives one parameterized test, which builds its expected text from the
// five values in a row. Both ways convert line breaks through as_written, so the output is
// compared raw on every platform. Every test case starts the program afresh, so no answer carries
// over into another.
const std::string worked_example_output = as_written(
    "Input No. :\nInput Your Name :\nInput Your Age :\nInput Your High :\nInput Your Weight :"
    + worked_example_report);

TEST(Program, WritesTheWorkedExampleByteForByte)
{
    // With only `input` set, the bytes come from a file, so all five answers are there before the
    // first prompt and no test code has to wait for one.
    const program_run run = run_program({ .input = "7\nAnn\n20\n170\n60\n" });
    EXPECT_EQ(run.output, worked_example_output);
    // Errors are captured apart from the output, so a stray message fails the test even when the
    // report is right.
    EXPECT_EQ(run.errors, "");
    // A run ended by a signal has status -1, so this also rules out a crash after the last byte
    // was written.
    EXPECT_EQ(run.status, 0);
}

// One input and the five details as the report should show them, in the order that expected_report
// takes them. They are text, not numbers, so that "-0.000000" and "0.000000", or "nan" and "-nan",
// count as different.
struct answers_case {
    const char* label;
    // A std::string, since an input may hold a NUL byte: "1 A\0B 20"s is eight bytes long, but a
    // plain C string would end after "1 A".
    std::string input;
    const char* number;
    // The name after any cut, at most 31 bytes. With 30 letters and then a two-byte character, a
    // cut at 31 would split the character, so its first byte goes too and 30 bytes are left.
    std::string name;
    // A whole number held to the range of 32 bits: -99999999999 is expected as "-2147483648".
    const char* age;
    // Six decimals of the nearest float, not of the text typed: 70.3 is expected as "70.300003".
    const char* height;
    const char* weight;
};

// Puts the deciding digit 300 places to the right. 16777217 lies halfway between the floats
// 16777216 and 16777218: followed by these zeros alone it goes to the even 16777216, but with a 1
// after them it must go up to 16777218. These three strings have to stay above the table, which
// uses them while it is initialized.
const std::string zeros300(300, '0');
// After "0." these zeros put the first 1 at 10^-131, and e160 brings it back to 10^29, so dropped
// zeros must still count towards the exponent.
const std::string zeros130(130, '0');
// As a whole number this is about 1.11 times 10^129, so with e-100 it comes to the 30-digit value
// that the rows expect.
const std::string ones130(130, '1');

// What one answer leaves unread goes to the next, so a row often tests two prompts at once. In
// "12.5" the age takes 12 and stops at the point, the height takes .5, and the 60 after it becomes
// the weight. In "abc" the number finds no digit and is 0, and the name gets the word. An overlong
// name is the exception: its rest is passed over. Labels become test names, so each must stay
// unique once its punctuation is replaced.
const answers_case answers_cases[] = {
    { "one line, blanks between", "7 Ann 20 170 60", "7", "Ann", "20", "170.000000", "60.000000" },
    { "CRLF, tabs, vertical tabs and form feeds", "\r\n7\r\n\tAnn\v\f20\r\n170\r\n60\r\n", "7",
        "Ann", "20", "170.000000", "60.000000" },
    { "empty input", "", "0", "", "0", "0.000000", "0.000000" },
    { "only white space", " \n\t\n", "0", "", "0", "0.000000", "0.000000" },
    { "a word as the number becomes the name", "abc\n20\n170\n60\n", "0", "abc", "20", "170.000000",
        "60.000000" },
    { "a name of two words", "7\nAnn Lee\n20\n", "7", "Ann", "0", "0.000000", "0.000000" },
    { "a fraction as the age", "7\nAnn\n12.5\n60\n", "7", "Ann", "12", "0.500000", "60.000000" },
    { "signs", "+7\nAnn\n-3\n-1.5\n+60\n", "7", "Ann", "-3", "-1.500000", "60.000000" },
    { "negative number, zero and zero height", "-5 x -0 -0 0", "-5", "x", "0", "-0.000000",
        "0.000000" },
    { "integers saturate", "99999999999 x -99999999999", "2147483647", "x", "-2147483648",
        "0.000000", "0.000000" },
    { "integers at the edge of the range", "2147483647 x -2147483648", "2147483647", "x",
        "-2147483648", "0.000000", "0.000000" },
    { "integers one short of the edge", "2147483646 x -2147483647", "2147483646", "x",
        "-2147483647", "0.000000", "0.000000" },
    { "integers whose last digit meets the edge", "2147483640 x -2147483640", "2147483640", "x",
        "-2147483640", "0.000000", "0.000000" },
    { "integers one and two past the edge", "2147483648 x -2147483649 2147483649", "2147483647",
        "x", "-2147483648", "2147483648.000000", "0.000000" },
    { "a name of exactly 31 bytes stays whole", "1 " + std::string(31, 'n') + " 2", "1",
        std::string(31, 'n'), "2", "0.000000", "0.000000" },
    { "a name of 32 bytes loses its last", "1 " + std::string(32, 'n') + " 2", "1",
        std::string(31, 'n'), "2", "0.000000", "0.000000" },
    { "leading zeros", "0007 x 000000000000000000000000042 0000.5 00", "7", "x", "42", "0.500000",
        "0.000000" },
    { "a float shows its own value", "1 x 2 70.3 0.1", "1", "x", "2", "70.300003", "0.100000" },
    { "a halfway case settled far to the right",
        "1 x 2 16777217." + zeros300 + "1 16777217." + zeros300, "1", "x", "2", "16777218.000000",
        "16777216.000000" },
    { "digits past those kept still leave room for the exponent",
        "1 x 2 " + std::string(122, '1') + "e-20000 5", "1", "x", "2", "0.000000", "5.000000" },
    { "digits past those kept beside exponents far past any float",
        "1 x 2 " + std::string(122, '1') + "e-200000 " + std::string(122, '1') + "e200000", "1",
        "x", "2", "0.000000", "inf" },
    { "kept digits beside a long negative exponent",
        "1 x 2 " + ones130 + "e-100 0." + ones130 + "e30", "1", "x", "2",
        "111111106486563158382327365632.000000", "111111106486563158382327365632.000000" },
    { "kept digits after dropped zeros, and a dropped zero before the exponent",
        "1 x 2 0." + zeros130 + ones130 + "e160 " + ones130 + "0e-101", "1", "x", "2",
        "111111106486563158382327365632.000000", "111111106486563158382327365632.000000" },
    { "whole digits dropped before a fraction, and zeros cancelled exactly",
        "1 x 2 " + ones130 + ".111e-100 1" + zeros130 + "e-130", "1", "x", "2",
        "111111106486563158382327365632.000000", "1.000000" },
    // The whole numbers of 36 digits and more: each digit they have past
    // 36 takes a place of its own in the text and in the working of it.
    { "the top of the float range: the last float of 36 digits, the first of 37",
        "1 x 2 1e36 1.00000004e36", "1", "x", "2", "999999961690316245365415600208216064.000000",
        "1000000040918478759629753193752166400.000000" },
    { "the last of 37 digits, the first of 38", "1 x 2 9.9999999e36 1.00000006e37", "1", "x", "2",
        "9999999933815812510711506376257961984.000000",
        "10000000567641112624826207124609564672.000000" },
    { "the last of 38 digits, and the longest text, negative and of 39", "1 x 2 1e38 -3.4028235e38",
        "1", "x", "2", "99999996802856924650656260769173209088.000000",
        "-340282346638528859811704183484516925440.000000" },
    { "past the top", "1 x 2 3.5e38 -1e39", "1", "x", "2", "inf", "-inf" },
    { "the longest report, its answers all in one read, with nothing sent out between them",
        "-2147483648 " + std::string(31, 'n') + " -2147483648 -3.4028235e38 -3.4028235e38 x",
        "-2147483648", std::string(31, 'n'), "-2147483648",
        "-340282346638528859811704183484516925440.000000",
        "-340282346638528859811704183484516925440.000000" },
    { "beyond the float range", "1 x 2 3.4028235e38 -3.4028236e38", "1", "x", "2",
        "340282346638528859811704183484516925440.000000", "-inf" },
    { "values of 2^-41 and more that show as zero", "1 x 2 5e-13 -9e-13", "1", "x", "2", "0.000000",
        "-0.000000" },
    { "below it", "1 x 2 1e-46 -1e-99999999999", "1", "x", "2", "0.000000", "-0.000000" },
    { "exponents", "1 x 2 -.5e-1 1.5E+2", "1", "x", "2", "-0.050000", "150.000000" },
    { "infinities in any case", "1 x 2 INF -Infinity", "1", "x", "2", "inf", "-inf" },
    { "not-a-numbers", "1 x 2 nan -NaN", "1", "x", "2", "nan", "-nan" },
    { "an unfinished infinity leaves the rest", "1 x 2 infinit 5", "1", "x", "2", "inf",
        "0.000000" },
    { "each answer at the very end of the input: the number", "7", "7", "", "0", "0.000000",
        "0.000000" },
    { "the name", "7 Ann", "7", "Ann", "0", "0.000000", "0.000000" },
    { "the age", "7 Ann 20", "7", "Ann", "20", "0.000000", "0.000000" },
    { "the height", "7 Ann 20 1.5", "7", "Ann", "20", "1.500000", "0.000000" },
    { "the weight, with an exponent", "7 Ann 20 1 2e3", "7", "Ann", "20", "1.000000",
        "2000.000000" },
    { "a point, or an exponent's e and sign, last", "7 Ann 20 4. 4e+", "7", "Ann", "20", "4.000000",
        "4.000000" },
    { "inf last", "1 x 2 inf", "1", "x", "2", "inf", "0.000000" },
    { "infinity and NaN last", "1 x 2 -Infinity NaN", "1", "x", "2", "-inf", "nan" },
    { "NAN and INF last", "1 x 2 NAN INF", "1", "x", "2", "nan", "inf" },
    { "infinity last, after a number", "1 x 2 3 infinity", "1", "x", "2", "3.000000", "inf" },
    { "special values directly followed by the next answer", "1 x 2 inf5 nan-5", "1", "x", "2",
        "inf", "5.000000" },
    { "infinity directly followed", "1 x 2 InFiNiTy.5", "1", "x", "2", "inf", "0.500000" },
    { "nan directly followed", "1 x 2 -nan-5", "1", "x", "2", "-nan", "-5.000000" },
    { "inf directly followed by a word", "1 x 2 infx", "1", "x", "2", "inf", "0.000000" },

    { "a word that ends in a spelled number is no number", "7 Ann 20 man 60", "7", "Ann", "20",
        "0.000000", "0.000000" },
    { "hexadecimal is not read", "0x1p3 5 0x8 5", "0", "x1p3", "5", "0.000000", "0.000000" },
    { "a lone sign stays unread", "+ 7 20 1e+ 60", "0", "+", "7", "20.000000", "1.000000" },
    { "a lone point stays unread", "1 x 2 . 5", "1", "x", "2", "0.000000", "0.000000" },
    { "a trailing point belongs to the number", "1 x 2 5. 6.e", "1", "x", "2", "5.000000",
        "6.000000" },
    { "a long name is cut at 31 bytes, its rest passed over", std::string(40, 'a') + " 20 1 2", "0",
        std::string(31, 'a'), "20", "1.000000", "2.000000" },
    { "the cut moves before a split two-byte character",
        "1 " + std::string(30, 'a') + "\xC3\xA9z 20", "1", std::string(30, 'a'), "20", "0.000000",
        "0.000000" },
    { "the cut moves before a split four-byte character",
        "1 " + std::string(28, 'a') + "\xF0\x9F\x98\x80z 20", "1", std::string(28, 'a'), "20",
        "0.000000", "0.000000" },
    { "a character that fits stays", "1 " + std::string(29, 'a') + "\xC3\xA9zzz 20", "1",
        std::string(29, 'a') + "\xC3\xA9", "20", "0.000000", "0.000000" },
    { "a byte that leads no character is kept at the cut",
        "1 " + std::string(30, 'a') + "\xF8zz 20", "1", std::string(30, 'a') + "\xF8", "20",
        "0.000000", "0.000000" },
    { "a sequence broken in the input is cut once, before its last lead byte",
        "1 " + std::string(28, 'a') + "\xF5\xCD\xCFz 20", "1", std::string(28, 'a') + "\xF5\xCD",
        "20", "0.000000", "0.000000" },
    { "a NUL byte ends the name as shown", "1 A\0B 20"s, "1", "A", "20", "0.000000", "0.000000" },
    { "Ctrl-Z is an ordinary byte, not the end", "1 A\x1A\x1A 20 \x1A", "1", "A\x1A\x1A", "20",
        "0.000000", "0.000000" },
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// answers_case. Without it a failure would show the row as raw bytes.
void PrintTo(const answers_case& row, std::ostream* out)
{
    *out << row.label;
}

class Answers : public testing::TestWithParam<answers_case> { };

// Runs as a separate test for each row, so one failing row hides no other and can be run alone by
// its name.
TEST_P(Answers, AreReadAndReported)
{
    const answers_case& row = GetParam();
    const program_run run = run_program({ .input = row.input });
    // The expected text has all five prompts even when the input ends early, so a row with empty
    // input also checks that the later prompts are still written.
    EXPECT_EQ(run.output, expected_report(row.number, row.name, row.age, row.height, row.weight));
    EXPECT_EQ(run.errors, "");
    // Missing, malformed or overflowing answers are no failure of the program: they show as zeros,
    // limits or infinities, and the status stays 0.
    EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Program, Answers, testing::ValuesIn(answers_cases),
    [](const testing::TestParamInfo<answers_case>& test) {
        std::string label = test.param.label;
        // GoogleTest allows only letters, digits and underscores here, so "empty input" runs as
        // Program/Answers.AreReadAndReported/empty_input. The cast is needed because isalnum is
        // undefined for a negative char.
        for (char& c : label)
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        return label;
    });

TEST(Program, IgnoresItsArguments)
{
    // Something like an option, an empty string and a word that is also an answer: a program that
    // looked at any of them could print something else or fail.
    const program_run run = run_program(
        { .input = "7\nAnn\n20\n170\n60\n", .arguments = { "--help", "-x", "", "Ann" } });
    EXPECT_EQ(run.output, worked_example_output);
    EXPECT_EQ(run.status, 0);
}

TEST(Program, TakesAnswersArrivingOneByteAtATime)
{
    // The 16 bytes go through a pipe with a pause of 2 ms before each, so a read can end inside an
    // answer: the height must come out as 170, not as 1 or 17.
    const program_run run
        = run_program({ .input = "7\nAnn\n20\n170\n60\n", .input_byte_by_byte = true });
    EXPECT_EQ(run.output, worked_example_output);
    EXPECT_EQ(run.status, 0);
}

TEST(Program, TakesAClosedOrUnreadableInputForAnEmptyOne)
{
    // The same report as for the row with empty input: zeros for the numbers and nothing for the
    // name.
    const std::string empty_report = expected_report("0", "", "0", "0.000000", "0.000000");
    // The type is written out for each element because a range-for can't deduce one from bare
    // braces. The directory "." stands for an input that is there but can't be read as a file.
    for (const run_setup& setup :
        { run_setup { .close_input = true }, run_setup { .input_path = "." } }) {
        const program_run run = run_program(setup);
        EXPECT_EQ(run.output, empty_report);
        // Unlike a failed write, which is reported and gives status 1, an input that can't be read
        // passes without a message.
        EXPECT_EQ(run.errors, "");
        EXPECT_EQ(run.status, 0);
    }
}

} // namespace
