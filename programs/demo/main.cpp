// vexlan-demo <directory>: writes a complete demo directory.
#include <iostream>

#include "programs/demo/demo_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vexlan-demo <directory>\n";
    return 2;
  }
  const int result = MakeDemoDirectory(argv[1]);
  if (result == 0) std::cout << "Demo directory written to " << argv[1] << "\n";
  return result;
}
