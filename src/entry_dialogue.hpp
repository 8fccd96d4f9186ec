#pragma once

// Asks for the five details, one prompt each, and reads each answer into
// its field of the personal record.
void enter_personal_details();
