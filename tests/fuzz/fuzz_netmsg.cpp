// The duel's one decoder and the peer check: whatever the bytes, a message it takes encodes
// back to the same bytes, a control datagram likewise, and the check never lets a peer's
// first message be anything but Hello.
#include "Fuzz.h"
#include "net/NetControl.h"
#include "net/NetProto.h"
#include <cstdlib>

KEYDUEL_FUZZ_TARGET(netmsg) {
    std::optional<NetMessage> m = NetDecode(data, size);
    if (m) {
        if (NetEncode(*m) != std::vector<uint8_t>(data, data + size)) std::abort();
        for (bool peerIsHost : {false, true}) {
            NetPeerCheck check;
            check.bPeerIsHost = peerIsHost;
            if (NetAccept(check, *m, 0) && !std::holds_alternative<NetHello>(*m)) std::abort();
        }
    }
    if (std::optional<NetControl> c = NetControlDecode(data, size)) {
        if (m || NetControlEncode(*c) != std::vector<uint8_t>(data, data + size)) std::abort();
    }
    // The same bytes cut into a stream of messages, as a peer sends them one after another.
    NetPeerCheck check;
    size_t at = 0;
    int64_t now = 0;
    while (at < size) {
        size_t len = 1 + data[at] % 64;
        if (len > size - at - 1) break;
        if (auto part = NetDecode(data + at + 1, len)) NetAccept(check, *part, now += 1000);
        at += 1 + len;
    }
}
