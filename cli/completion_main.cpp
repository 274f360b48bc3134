// grinmark-cli-completion: writes a completion script of grinmark-cli made
// from its option table, for the build to install. Usage: bash|zsh OUTPUT.
#include <cstdio>
#include <fstream>
#include <string_view>

#include "cli/option_docs.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string_view(argv[1]) != "bash" && std::string_view(argv[1]) != "zsh")) {
    std::fputs("usage: grinmark-cli-completion bash|zsh OUTPUT\n", stderr);
    return 64;
  }
  const std::string script =
      std::string_view(argv[1]) == "bash" ? grinmark::BashCompletion() : grinmark::ZshCompletion();
  std::ofstream out(argv[2], std::ios::binary);
  out << script;
  out.close();
  if (!out) {
    std::fprintf(stderr, "grinmark-cli-completion: %s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
