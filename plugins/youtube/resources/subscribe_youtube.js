// Reads the subscriber-count text of a channel page ("0" without one) and
// reports it to the plug-in's loopback server every 5000 ms.
var orvSubscribeScale = (typeof orvTimeScale === "number" && orvTimeScale > 0) ? orvTimeScale : 1;
var vantorSubscribeSocket = null;
var vantorSubscribeId = "";

function vantorSubscribeReading() {
    var count = document.querySelector("#subscriber-count");
    if (!count)
        return "0";
    return count.innerText || count.textContent || "";
}

function vantorSubscribeStep() {
    var reading = vantorSubscribeReading();
    if (reading !== "" && vantorSubscribeSocket && vantorSubscribeSocket.readyState === 1)
        vantorSubscribeSocket.send(JSON.stringify({method: "UpdateContent", params: {id: vantorSubscribeId, payload: reading}}));
    setTimeout(vantorSubscribeStep, 5000 * orvSubscribeScale);
}

function connectVantor(port, id) {
    vantorSubscribeId = id;
    vantorSubscribeSocket = new WebSocket("ws://localhost:" + port);
    vantorSubscribeSocket.onopen = function () { vantorSubscribeStep(); };
    vantorSubscribeSocket.onerror = function (e) { console.log("subscribe socket error", e); };
    vantorSubscribeSocket.onclose = function () { console.log("subscribe socket closed"); };
}
