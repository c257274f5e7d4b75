// Reads a MARC file in a process of its own and writes each record the
// reader delivers to standard output, its length in octets on a line of its
// own before it, so that the tests can load in their process what a reader
// of another process delivered.
//
//   marc_delivering_child FILE
//
// Exits with 0 once the reader delivers no more, 2 on wrong arguments.

#include <iostream>
#include <string>

#include "marc/io/marc_file_reader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: marc_delivering_child FILE\n";
        return 2;
    }
    pellorin::Utf8MarcFileClass reader;
    reader.OpenFile(argv[1], false);
    std::string record;
    while (reader.ReadNextRecord(record, false)) std::cout << record.size() << '\n' << record;
    return std::cout.flush() ? 0 : 1;
}
