#pragma once

// Writes the personal record back: the banner, the welcome line, a line for
// each detail and the closing rule, with no line break after it.
void write_details_report();
