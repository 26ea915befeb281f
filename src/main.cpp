#include "runner/Runner_Command.h"

int main(int argc, char** argv)
{
    return RunnerMain(argc, argv);
}
