// velmora-layout: Graphviz's layout of one story map, in a process of its own, so that the editor
// can end a layout at any moment (StoryLayout.h). Reads DOT text on standard input and writes the
// answer on standard output.
#include "StoryLayout.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    return velmora::story::runLayoutHelper(std::vector<std::string>(argv + 1, argv + argc),
                                           std::cin, std::cout, std::cerr);
}
