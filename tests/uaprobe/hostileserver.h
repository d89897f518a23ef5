#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// A raw UA-TCP server on 127.0.0.1 that speaks just enough OPC UA (security None, anonymous) to get
// a client through to the browse, and then misbehaves as its test asks. Runs on a thread of its own
// and serves one connection after another until it is destroyed.
class HostileServer
{
public:
    enum class Browse
    {
        Plain,   // Objects holds three variables
        Endless, // every answer brings 1,000 new variables and another continuation point
        Stalled, // BrowseNext answers with no reference and the same continuation point
    };
    struct Behaviour
    {
        Browse browse = Browse::Plain;
        // The display name of the three variables of a plain browse.
        std::string displayName = "Plain";
        // Takes the connection and never says a word.
        bool silent = false;
        // When set, Hello is answered with ERR and this reason.
        std::string helloErrorReason;
        // When set, the Read of the variables is answered with an abort chunk and this reason.
        std::string readAbortReason;
    };

    explicit HostileServer(Behaviour behaviour);
    ~HostileServer();
    HostileServer(const HostileServer &) = delete;
    HostileServer &operator=(const HostileServer &) = delete;

    std::string url() const { return "opc.tcp://127.0.0.1:" + std::to_string(m_port); }
    int browseNextCount() const { return m_browseNext; }

private:
    void serve();
    void session(int fd);

    Behaviour m_behaviour;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_browseNext{0};
    std::thread m_thread;
};
