// personal-details: asks for five details and prints them back.
// Arguments are ignored.

#include "details_report.hpp"
#include "entry_dialogue.hpp"
#include "standard_streams.hpp"

int main()
{
    enter_personal_details();
    write_details_report();
    return finish_output();
}
