#pragma once
// An Xvfb server of this test program, on a display it picks itself, started on first use and
// ended with the program. Tests that open the editor in a real X window use it.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testhost {

class XvfbServer
{
public:
  static XvfbServer& Get()
  {
    static XvfbServer server;
    return server;
  }
  bool Running() const { return mPid > 0 && !mDisplay.empty(); }
  const std::string& Display() const { return mDisplay; }

  ~XvfbServer()
  {
    if (mPid > 0)
    {
      kill(mPid, SIGTERM);
      waitpid(mPid, nullptr, 0);
    }
  }

private:
  // Sets DISPLAY for the whole program once the server is ready.
  XvfbServer()
  {
    int fds[2];
    if (pipe(fds) != 0)
      return;
    mPid = fork();
    if (mPid == 0)
    {
      close(fds[0]);
      // The server ends with this program, however it ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: the server would otherwise start over whenever its last client leaves, and
      // refuse the next test's connection for that moment.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
             nullptr);
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number when it is ready for clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty())
      return;
    mDisplay = ":" + number;
    setenv("DISPLAY", mDisplay.c_str(), 1);
  }

  pid_t mPid = -1;
  std::string mDisplay;
};

} // namespace testhost
