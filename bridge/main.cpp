/*
 * Hands the command line to run_bridge, whose result becomes the exit status.
 */
#include "bridge.h"

int main(int argc, char** argv) {
    return glyphmint::run_bridge(argc, argv);
}
