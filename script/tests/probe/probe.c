/* Writes its arguments, one a line, to probe-out.txt beside itself, after a pause long
   enough that a caller that does not wait finds no file yet. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

int main(int argc, char** argv)
{
    char path[MAX_PATH + 32];
    DWORD n = GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash;
    FILE* out;
    int i;
    path[n] = '\0';
    slash = strrchr(path, '\\');
    if (!slash) return 2;
    strcpy(slash + 1, "probe-out.tmp");
    Sleep(1500);
    out = fopen(path, "wb");
    if (!out) return 3;
    for (i = 1; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
    fclose(out);
    {
        char done[MAX_PATH + 32];
        strcpy(done, path);
        strcpy(strrchr(done, '\\') + 1, "probe-out.txt");
        MoveFileExA(path, done, MOVEFILE_REPLACE_EXISTING);
    }
    return 0;
}
