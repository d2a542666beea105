/* v1.0.0 */
// Reads the follower count of a Twitch channel page and reports it to the
// plug-in's loopback chat-session server. Follower counts come from Helix;
// the services do not load this script.
var orvaneFollowerSocket = null;
var orvaneFollowerId = "";

function orvaneFollowerStep() {
    var count = document.querySelector("[data-a-target=\"followers-count\"]");
    if (count && orvaneFollowerSocket && orvaneFollowerSocket.readyState === 1)
        orvaneFollowerSocket.send(JSON.stringify({method: "UpdateContent",
                                                  params: {id: orvaneFollowerId, payload: (count.textContent || "").trim()}}));
    setTimeout(orvaneFollowerStep, 60000);
}

function connectVantor(port, uuid) {
    orvaneFollowerId = uuid;
    orvaneFollowerSocket = new WebSocket("ws://127.0.0.1:" + port);
    orvaneFollowerSocket.onopen = function () { orvaneFollowerStep(); };
    orvaneFollowerSocket.onerror = function (e) { console.log("follower socket error", e); };
}
