// What the dialogue tests say and expect: the five prompts and an answer
// for each; the report that follows is the worked example's.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "program_runner.hpp"

inline const char* const prompts[] = { "Input No. :", "Input Your Name :", "Input Your Age :",
    "Input Your High :", "Input Your Weight :" };
inline const char* const answers[] = { "7\n", "Ann\n", "20\n", "170\n", "60\n" };

inline void answer_each_prompt(session& run)
{
    for (std::size_t i = 0; i < std::size(prompts); ++i) {
        ASSERT_TRUE(wait_for(run, prompts[i])) << "no prompt " << i + 1 << " in:\n" << run.seen;
        type(run, answers[i]);
    }
}
