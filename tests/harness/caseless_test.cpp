// A test program of no case: one test must fail in place of the cases it
// lacks, saying that it listed none.
