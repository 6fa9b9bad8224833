/*
 * Writes a warning line to standard error under the program's name.
 */
#include "host/RenderError.h"

#include <iostream>

void Warn(const std::string& message)
{
  std::cerr << "hushkite-render: warning: " << message << "\n";
}
