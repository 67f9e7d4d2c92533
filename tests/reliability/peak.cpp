// Runs a command and reports its exit status and peak resident memory: peak REPORT COMMAND [ARG...]
// Being small, this process hands the child no inherited pages to inflate its peak.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 2;
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) return 2;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(report, "%d %ld\n", code, usage.ru_maxrss);
    std::fclose(report);
    return code;
}
