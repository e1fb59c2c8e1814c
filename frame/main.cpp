// kelvra's entry point. The OpenGL frame is not built yet: until it is, the program says what
// it would start and ends cleanly.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool restart = argc > 1 && std::strcmp(argv[1], "--Restart") == 0;
    std::printf("Kelvra %s: the window and the record scene are not part of this build yet.\n",
                restart ? "(restart)" : "");
    return 0;
}
