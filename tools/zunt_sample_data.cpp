#include <cstdio>

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    fprintf(stderr, "zunt_sample_data: not ready\n");
    return 1;
}
