/*
 * Fills the shared record field by field, leaving each prompt buffered until standard input is
 * next read.
 */
#include "entry_dialogue.hpp"

#include "answer_reader.hpp"
#include "personal_record.hpp"
#include "standard_streams.hpp"

void enter_personal_details()
{
    // Later prompts start with the line break, so the report follows the last one directly.
    write_output("Input No. :");
    read_integer(no);
    write_output("\nInput Your Name :");
    read_word(name);
    write_output("\nInput Your Age :");
    read_integer(Age);
    write_output("\nInput Your High :");
    read_decimal(High);
    write_output("\nInput Your Weight :");
    read_decimal(Weight);
}
