// Reads the number of people watching from a live video page and reports it
// to the plug-in's loopback server, every 10 s of page time, each report
// followed by "-99" (the plug-in reloads the watching pages on it).
var orvWatchScale = (typeof orvTimeScale === "number" && orvTimeScale > 0) ? orvTimeScale : 1;
var vantorWatchSocket = null;
var vantorWatchId = "";
var vantorWatchLast = 0;

function vantorWatchReading() {
    var badge = document.querySelector(".ytp-time-display .ytp-live-badge");
    if (badge && (badge.disabled || badge.hasAttribute("disabled")))
        return "-1";
    var info = document.querySelector("#info > span");
    if (info) {
        var runs = (info.innerText || info.textContent || "").match(/[0-9]+/g);
        if (runs)
            return runs.join("");
    }
    return -2;
}

function vantorWatchSend(payload) {
    if (vantorWatchSocket && vantorWatchSocket.readyState === 1)
        vantorWatchSocket.send(JSON.stringify({method: "UpdateContent", params: {id: vantorWatchId, payload: payload}}));
}

function vantorWatchStep() {
    var reading = vantorWatchReading();
    if (reading !== -2) {
        var seconds = Math.round((Date.now() - vantorWatchLast) / 1000 / orvWatchScale);
        if (seconds >= 10) {
            vantorWatchSend(reading);
            vantorWatchSend("-99");
            vantorWatchLast = Date.now();
        }
    }
    setTimeout(vantorWatchStep, 5000 * orvWatchScale);
}

function vantorRemoveVideo() {
    var container = document.querySelector(".html5-video-container");
    if (container)
        container.remove();
}

function connectVantor(port, id) {
    vantorWatchId = id;
    vantorWatchSocket = new WebSocket("ws://localhost:" + port);
    vantorWatchSocket.onopen = function () {
        vantorWatchLast = Date.now();
        vantorWatchStep();
    };
    vantorWatchSocket.onerror = function (e) { console.log("watching socket error", e); };
    vantorWatchSocket.onclose = function () { console.log("watching socket closed"); };
}

if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", vantorRemoveVideo);
else
    vantorRemoveVideo();
