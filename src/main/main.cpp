/*
 * Hands AppDelegate::main a factory for the controller and returns its result.
 */
#include "app/AppDelegate.h"
#include "controller/QuillomarController.h"

int main(int argc, char** argv) {
    return AppDelegate::main(argc, argv, [] { return std::make_unique<QuillomarController>(); });
}
