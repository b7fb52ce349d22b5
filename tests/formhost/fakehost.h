// A host for the link tests: listens on loopback, accepts one connection at a time and
// sends, receives, closes or resets it on the test's word. POSIX sockets, or WinSock when
// the tests run under wine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<unsigned char>;

class fake_host {
  public:
    fake_host();  // listening on 127.0.0.1, a free port
    ~fake_host(); // closes everything
    fake_host(const fake_host&) = delete;
    fake_host& operator=(const fake_host&) = delete;

    uint16_t port() const { return port_; }
    bool accept(); // the next connection (a connect has already been queued)
    bool send(const bytes& data);
    bytes recv(size_t n); // up to n bytes, fewer when the peer closed
    int recv_end();       // after the data: 0 for an orderly close, else the error code
    void close();         // orderly
    void reset();         // linger 0: the peer sees a reset

    // A port on which nothing listens.
    static uint16_t closed_port();

  private:
    intptr_t listener_ = -1, conn_ = -1;
    uint16_t port_ = 0;
};

// A frame: the 32-bit big-endian length word, then payload.
bytes frame_word(uint32_t length);
bytes cat(bytes a, const bytes& b);
bytes filled(size_t n, unsigned char first = 'a');
