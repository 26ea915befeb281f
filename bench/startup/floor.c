/* The floor of the start-up benchmark: what any runner must do to start the large
 * game, and no more. It reads the floor data that make_game.py wrote beside the game
 * (every picture frame and sound as one zlib block, a 32-bit little-endian length
 * before each) and inflates every block, as loading the game must inflate its
 * resources. The pictures are stored as raw pixels, so inflating them is decoding them.
 *
 *   cc -O2 floor.c -lz -o floor && ./floor floor.bin
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <zlib.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: floor FLOOR.bin\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* data = malloc((size_t)size);
    if (!data || fread(data, 1, (size_t)size, f) != (size_t)size) return 1;
    fclose(f);
    size_t out_size = 1 << 20, blocks = 0, total = 0;
    unsigned char* out = malloc(out_size);
    for (long at = 0; at + 4 <= size;) {
        uint32_t n = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
        at += 4;
        uLongf got;
        for (;;) {
            got = out_size;
            int status = uncompress(out, &got, data + at, n);
            if (status == Z_OK) break;
            if (status != Z_BUF_ERROR) return 1;
            out = realloc(out, out_size *= 2);
        }
        total += got;
        ++blocks;
        at += n;
    }
    printf("%zu blocks, %zu bytes inflated\n", blocks, total);
    free(out);
    free(data);
    return 0;
}
