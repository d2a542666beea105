// Reads the new messages of a live-chat page every 5000 ms, removes them from
// the page and reports them to the plug-in's loopback server as pieces of
// text and images.
var orvChatScale = (typeof orvTimeScale === "number" && orvTimeScale > 0) ? orvTimeScale : 1;
var vantorChatSocket = null;
var vantorChatId = "";
var vantorChatTimer = null;

function vantorCutTooltip(html, open, close) {
    var start = html.indexOf(open);
    var end = html.lastIndexOf(close);
    if (start < 0 || end < start)
        return html;
    return html.substring(0, start) + html.substring(end + close.length);
}

function vantorMessagePieces(html) {
    var pieces = [];
    html = html.replace(/\r|\n/g, "");
    html = vantorCutTooltip(html, "<paper-tooltip", "</paper-tooltip>");
    html = vantorCutTooltip(html, "<tp-yt-paper-tooltip", "</tp-yt-paper-tooltip>");
    var opening = /<[A-Za-z][^>]*>/;
    for (var n = 0; n < 30; ++n) {
        var match = opening.exec(html);
        if (!match) {
            if (html !== "" && html !== "undefined")
                pieces.push({type: "text", payload: html});
            return pieces;
        }
        var before = html.substring(0, match.index);
        if (before !== "")
            pieces.push({type: "text", payload: before});
        var tag = match[0];
        var src = tag.indexOf('src="');
        var alt = tag.lastIndexOf('" alt');
        if (src >= 0 && alt > src)
            pieces.push({type: "img", payload: tag.substring(src + 5, alt)});
        html = html.substring(match.index + tag.length);
    }
    return pieces;
}

function vantorChatMessage(element) {
    var photo = element.querySelector("#author-photo > img");
    var name = element.querySelector("#content #author-name");
    var badges = element.querySelector("#content #chat-badges");
    var message = element.querySelector("#content #message");
    if (!photo || !name || !badges || !message)
        return null;
    var id = [{type: "img", payload: photo.getAttribute("src") || ""},
              {type: "text", payload: name.innerText || name.textContent || ""}];
    var badgeHtml = badges.innerHTML;
    if (badgeHtml !== "") {
        var start = badgeHtml.indexOf('src="');
        var end = badgeHtml.lastIndexOf('" class');
        if (start >= 0 && end > start)
            id.push({type: "img", payload: badgeHtml.substring(start + 5, end)});
    }
    return {id: id, message: vantorMessagePieces(message.innerHTML)};
}

function vantorChatStep() {
    if (vantorChatSocket) {
        document.querySelectorAll("#items > yt-live-chat-viewer-engagement-message-renderer").forEach(function (e) { e.remove(); });
        var list = [];
        document.querySelectorAll("#items > yt-live-chat-text-message-renderer").forEach(function (element) {
            var message = vantorChatMessage(element);
            if (!message) {
                console.log("chat message not readable");
                return;
            }
            list.push(message);
            element.remove();
        });
        if (list.length > 0 && vantorChatSocket.readyState === 1)
            vantorChatSocket.send(JSON.stringify({method: "UpdateContent", params: {id: vantorChatId, payload: list}}));
    }
    vantorChatTimer = setTimeout(vantorChatStep, 5000 * orvChatScale);
}

function connectChatBox(port, id) {
    vantorChatId = id;
    vantorChatSocket = new WebSocket("ws://127.0.0.1:" + port);
    vantorChatSocket.onopen = function () { vantorChatStep(); };
    vantorChatSocket.onerror = function (e) { console.log("chat socket error", e); };
    vantorChatSocket.onclose = function () {
        console.log("chat socket closed");
        if (vantorChatTimer !== null)
            clearTimeout(vantorChatTimer);
        vantorChatTimer = null;
    };
}
