/*
 * Forks, lets the child connect its standard streams and become the program, and has the parent
 * gather the output until both pipes are finished, then collect the exit status. One poll loop
 * drains both pipes, because a program blocked on a full error pipe would never finish the output
 * being waited for.
 */
#include "tests/runprocess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {-1, 0, "", "pipe failed"};
    const pid_t child = fork();
    if (child == 0) {
        if (options.StdoutPath.empty()) {
            dup2(out[1], STDOUT_FILENO);
        } else {
            const int file = open(options.StdoutPath.c_str(), O_WRONLY);
            dup2(file, STDOUT_FILENO);
        }
        if (options.StderrPath.empty()) {
            dup2(err[1], STDERR_FILENO);
        } else {
            const int file = open(options.StderrPath.c_str(), O_WRONLY);
            dup2(file, STDERR_FILENO);
        }
        if (!options.StdinPath.empty()) {
            const int file = open(options.StdinPath.c_str(), O_RDONLY);
            dup2(file, STDIN_FILENO);
        }
        close(out[0]);
        close(err[0]);
        // An ignored signal stays ignored across execv, so the default is restored explicitly in
        // case this process ignores SIGPIPE itself.
        std::signal(SIGPIPE, options.IgnoreSigpipe ? SIG_IGN : SIG_DFL);
        // Comes after the files are opened, so relative stream paths start from this process's
        // directory, but a relative program path from the new one.
        if (!options.WorkingDirectory.empty() && chdir(options.WorkingDirectory.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit keeps the child from flushing stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the stream.
    close(out[1]);
    close(err[1]);
    ProcessResult result{-1, 0, "", ""};
    pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* targets[2] = {&result.Out, &result.Err};
    int open = 2;
    while (open > 0 && poll(streams, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
            if (count > 0)
                targets[i]->append(buffer, static_cast<std::size_t>(count));
            // Tested after a whole read, so Out may exceed the limit: with a limit of 1, the first
            // read can still bring 4096 bytes.
            const bool enough =
                i == 0 && options.CloseStdoutAfter > 0 && result.Out.size() >= options.CloseStdoutAfter;
            if (count <= 0 || enough) {
                close(streams[i].fd);
                // poll skips negative descriptors, so the other stream goes on alone.
                streams[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}
