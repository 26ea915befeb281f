/*
 * Sets process memory behaviour and project commands, then hands the command line to the runner.
 */
#include "platform/Platform_Process.h"
#include "project/Project_Command.h"
#include "runner/Runner_Command.h"

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    LimitMemoryToMachine();
    RegisterProjectCommands();
    return RunnerMain(argc, argv);
}
