#include "project/Project_Command.h"
#include "runner/Runner_Command.h"

int main(int argc, char** argv)
{
    RegisterProjectCommands();
    return RunnerMain(argc, argv);
}
