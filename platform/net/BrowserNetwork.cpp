// The network start-up of the browser build (declared in EmbeddedRelay.h). A page cannot open
// a UDP socket, so there is no relay inside it: without --server the game plays on the relay
// that served the page, over a WebSocket to the page's own host and port.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdlib>

#include "platform/engine/Context.h"
#include "platform/net/BrowserTransport.h"
#include "platform/net/EmbeddedRelay.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RelayAddress.h"
#include "platform/net/RelayHost.h"

// "hostname:port" of the page, or "" when it was not loaded over http(s).
EM_JS(char*, sitefall_page_host, (), {
    var web = location.protocol == "http:" || location.protocol == "https:";
    var port = location.port || (location.protocol == "https:" ? "443" : "80");
    var host = web ? location.hostname + ":" + port : "";
    var size = lengthBytesUTF8(host) + 1;
    var text = _malloc(size);
    stringToUTF8(host, text, size);
    return text;
});

EM_JS(int, sitefall_page_is_secure, (), { return location.protocol == "https:" ? 1 : 0; });

namespace sf {

namespace {

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string PageHost() {
    char* text = sitefall_page_host();
    std::string host = text ? text : "";
    std::free(text);
    return host;
}

bool PageIsSecure() {
    return sitefall_page_is_secure() != 0;
}

}  // namespace

EmbeddedRelay::EmbeddedRelay(Context& context, uint16_t, NetLimits, std::function<double()>) {
    context.log.Error("EmbeddedRelay: a page cannot serve a relay; name one with --server");
}

EmbeddedRelay::~EmbeddedRelay() = default;

void EmbeddedRelay::DispatchNetwork() {}

void EmbeddedRelay::EndFrame() {}

void UseEnetServer(NetworkClient& client, const std::string& host, uint16_t port,
                   const NetLimits& limits) {
    // The same address, reached the only way a page can: the relay's WebSocket port.
    std::string url =
        std::string(PageIsSecure() ? "wss://" : "ws://") + host + ":" + std::to_string(port) + "/";
    size_t maxBytes = limits.maxMessageBytes;
    client.SetTransportFactory(
        [url, maxBytes] { return std::make_unique<BrowserTransport>(url, maxBytes); });
}

NetworkClient& StartNetwork(Context& context, const std::string& server, bool) {
    std::string name = server.empty() ? PageHost() : server;
    RelayAddress address;
    bool usable = ParseRelayAddress(name, address);
    if (!usable)
        context.log.Error("StartNetwork: no relay to reach (\"" + name +
                          "\"): open the page from a sitefall-relay or pass --server HOST:PORT");
    NetworkClientOptions options;
    options.clock = WallSeconds;
    auto& client = context.AddService<NetworkClient>(context, options);
    if (usable) UseEnetServer(client, address.host, address.port);
    client.SetRegionName(name.empty() ? "local" : name);
    return client;
}

}  // namespace sf
