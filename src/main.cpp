/*
 * Hands the command line to process_main, which runs the program.
 */
#include "app/run.h"

int main(int argc, char** argv) { corvane::app::process_main(argc, argv); }
