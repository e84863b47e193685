#pragma once
// A throw-away certificate authority and a server certificate for "localhost" and 127.0.0.1
// signed by it, made fresh for each test run, so https can be tried end to end on loopback.
#include <string>

namespace servertest {

struct TestCert {
    std::string caFile;    // the authority's certificate (PEM): what the client trusts
    std::string certFile;  // the server's certificate (PEM)
    std::string keyFile;   // the server's private key (PEM), owner-only
    std::string error;     // empty when all three were written
};

// Writes the three files into dir.
TestCert makeTestCert(const std::string& dir);

}  // namespace servertest
