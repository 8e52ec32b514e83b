/*
 * Passes the command line to run(), whose 0 or 1 becomes the exit status.
 */
#include "glyphmint.h"

int main(int argc, char** argv) {
    return glyphmint::run(argc, argv);
}
