/*
 * Hands the command line to AppDelegate::main, whose result becomes the exit code.
 */
#include "app/AppDelegate.h"

int main(int argc, char** argv) {
    return AppDelegate::main(argc, argv);
}
