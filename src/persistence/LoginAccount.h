#pragma once
// The account header of the local save: version byte, login ID, password field and two option
// bytes. The login ID and password are also what the online services send.
#include <cstdint>
#include <vector>

struct LoginAccount {
    // Version byte, login ID, password field, two option bytes (33 bytes).
    static constexpr int HEADER_SIZE = 33;
    static constexpr int LOGIN_BYTES = 15;
    int8_t m_sbVer = 0;
    std::vector<int8_t> LoginID = std::vector<int8_t>(LOGIN_BYTES);
    // The password in memory; on disk it lives only in the password store.
    std::vector<int8_t> LoginPass = std::vector<int8_t>(LOGIN_BYTES);
    std::vector<int8_t> LoginOpt = std::vector<int8_t>(2);
};
