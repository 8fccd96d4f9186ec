// The output of a run whose answers come from a file or a pipe: the five
// prompts, then the report of what was read, each detail as it is shown.
#pragma once

#include <string>
#include <string_view>

// Output as this platform writes it: on Windows every line break is CR LF.
inline std::string as_written(std::string text)
{
#if defined(_WIN32)
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.insert(at, 1, '\r');
#endif
    return text;
}

// The report of the worked example (7, Ann, 20, 170, 60), spelt out byte for
// byte, with its line breaks as LF.
inline const std::string worked_example_report
    = "----------Program By . Ann:  No: 7----------\n"
      "----------Welocome everyone.--------------------\n"
      "Your No. 7\n"
      ":Your Name. Ann\n"
      ":Your Age. 20\n"
      ":Your High. 170.000000\n"
      ":Your Weight. 60.000000\n"
      ":--------------------";

inline std::string expected_report(std::string_view number, std::string_view name,
    std::string_view age, std::string_view height, std::string_view weight)
{
    std::string text = "Input No. :\nInput Your Name :\nInput Your Age :\nInput Your High :"
                       "\nInput Your Weight :";
    text.append("----------Program By . ").append(name).append(":  No: ").append(number);
    text.append("----------\n----------Welocome everyone.--------------------\n");
    text.append("Your No. ").append(number).append("\n:");
    text.append("Your Name. ").append(name).append("\n:");
    text.append("Your Age. ").append(age).append("\n:");
    text.append("Your High. ").append(height).append("\n:");
    text.append("Your Weight. ").append(weight).append("\n:");
    text.append("--------------------");
    return as_written(text);
}
