#ifndef ZUNT_TESTS_SUPPORT_STDOUT_PIPE_H
#define ZUNT_TESTS_SUPPORT_STDOUT_PIPE_H

// Standard output's descriptor into a pipe while the object lives. What reached the pipe is read
// without flushing the stream, so a test sees only what the code under test wrote out itself.
// For small outputs: the pipe is not read while the code runs.

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace testsupport {

class StdoutPipe {
public:
    StdoutPipe()
    {
        fflush(stdout);
        if (pipe(m_fds) != 0)
            return;
        fcntl(m_fds[0], F_SETFL, O_NONBLOCK);
        m_saved = dup(STDOUT_FILENO);
        dup2(m_fds[1], STDOUT_FILENO);
    }
    ~StdoutPipe()
    {
        if (m_saved < 0)
            return;
        // What the stream still holds is the test's, not the real output's.
        fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        close(m_fds[0]);
        close(m_fds[1]);
    }
    StdoutPipe(const StdoutPipe&) = delete;
    StdoutPipe& operator=(const StdoutPipe&) = delete;

    // Everything written out to standard output since the object was made.
    const std::string& written()
    {
        char buffer[4096];
        ssize_t n = 0;
        while (m_saved >= 0 && (n = read(m_fds[0], buffer, sizeof buffer)) > 0)
            m_text.append(buffer, static_cast<size_t>(n));
        return m_text;
    }

private:
    int m_fds[2] = {-1, -1};
    int m_saved = -1;
    std::string m_text;
};

}  // namespace testsupport

#endif
