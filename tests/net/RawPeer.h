// A bare ENet peer of the tests' own, which says whatever bytes a test gives it: the forger
// and the silent peer the link must stand up to. Loopback only.
#pragma once
#include "net/NetProto.h"
#include <chrono>
#include <enet/enet.h>
#include <functional>
#include <vector>

struct RawPeer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false, disconnected = false;
    std::vector<std::vector<uint8_t>> got; // every packet received, as bytes

    // listenPort 0: a client; else a host on 127.0.0.1:listenPort... (0 picks a free one with
    // `listen`).
    explicit RawPeer(bool listen = false) {
        enet_initialize();
        ENetAddress a{};
        enet_address_set_host(&a, "127.0.0.1");
        a.port = 0;
        host = enet_host_create(listen ? &a : nullptr, 4, 2, 0, 0);
    }
    ~RawPeer() {
        if (host) enet_host_destroy(host); // no goodbye: the other side hears nothing more
    }
    uint16_t port() const {
        ENetAddress a{};
        enet_socket_get_address(host->socket, &a);
        return a.port;
    }
    void connect(uint16_t port) {
        ENetAddress a{};
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        peer = enet_host_connect(host, &a, 2, 0);
    }
    void send(const std::vector<uint8_t>& b, uint8_t channel = 0) {
        if (!peer) return;
        ENetPacket* p = enet_packet_create(b.data(), b.size(),
                                           channel == 0 ? ENET_PACKET_FLAG_RELIABLE
                                                        : ENET_PACKET_FLAG_UNSEQUENCED);
        if (enet_peer_send(peer, channel, p) != 0) enet_packet_destroy(p);
        enet_host_flush(host);
    }
    void send(const NetMessage& m, uint8_t channel = 0) { send(NetEncode(m), channel); }
    void service() {
        ENetEvent ev;
        for (int i = 0; i < 1000 && enet_host_service(host, &ev, 0) > 0; ++i) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) connected = true, peer = ev.peer;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                got.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
            }
        }
    }
    // The messages of a type received so far.
    template <class T> std::vector<T> received() const {
        std::vector<T> out;
        for (const auto& b : got)
            if (auto m = NetDecode(b.data(), b.size()))
                if (auto* t = std::get_if<T>(&*m)) out.push_back(*t);
        return out;
    }
};
