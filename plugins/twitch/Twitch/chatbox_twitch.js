/* v1.0.1 */
// Reads the lines of a Twitch chat page and reports the new ones to the
// plug-in's loopback chat-session server as entries {id: [items],
// message: [items]}: "id" the user-name line (time stamp, badges, name,
// separator), "message" the message line (text, mentions, links, emotes).
// An item is {type: "text" | "img" | "svg", class, html, payload}.
// A line once read is marked "orvane-already-read" and never sent again.
var orvaneTwitchScale = (typeof orvTimeScale === "number" && orvTimeScale > 0) ? orvTimeScale : 1;

var orvaneTwitch = (typeof orvaneTwitch === "object" && orvaneTwitch) ? orvaneTwitch : {socket: null, uuid: "", timer: null};

function orvaneTextItem(element, withHtml) {
    var item = {type: "text", "class": element.className || "", payload: element.textContent || ""};
    if (withHtml)
        item.html = element.innerHTML;
    return item;
}

function orvaneSvgItem(element) {
    var html = element.innerHTML;
    return {type: "svg", "class": element.getAttribute("class") || "", html: html, payload: html};
}

function orvaneImgItem(element) {
    return {type: "img", payload: element.src || element.getAttribute("src") || ""};
}

// The parts of one line, in document order, split into the name line and
// the message line.
var orvaneIdParts = ".chat-line__timestamp, img.chat-badge, .chat-author__display-name, .chat-author__intl-login,"
    + " [data-test-selector=\"chat-message-separator\"]";
var orvaneMessageParts = ".text-fragment, .mention-fragment, .link-fragment, img.chat-line__message--emote";

function orvaneLineEntry(part) {
    var entry = {id: [], message: []};
    part.querySelectorAll(orvaneIdParts + ", " + orvaneMessageParts).forEach(function (element) {
        if (element.matches("img.chat-badge"))
            entry.id.push(orvaneImgItem(element));
        else if (element.matches("img.chat-line__message--emote"))
            entry.message.push(orvaneImgItem(element));
        else if (element.matches(orvaneIdParts))
            entry.id.push(orvaneTextItem(element, false));
        else if (element.matches(".link-fragment"))
            entry.message.push(orvaneTextItem(element, true));
        else if (!element.closest(".link-fragment"))
            entry.message.push(orvaneTextItem(element, element.matches(".mention-fragment")));
    });
    return entry;
}

// The header above a reply: its icon (the figure's picture) and the text
// beside it ("Replying to @name: ...").
function orvaneReplyEntry(child, figure) {
    var entry = {id: [], message: []};
    var icon = figure.querySelector("svg");
    if (icon)
        entry.id.push(orvaneSvgItem(icon));
    var header = figure.parentElement;
    var text = "";
    if (header) {
        for (var node = header.firstChild; node; node = node.nextSibling) {
            if (node !== figure)
                text += node.textContent || "";
        }
    }
    entry.message.push({type: "text", "class": header ? (header.className || "") : "", payload: text.trim()});
    return entry;
}

function queryMessageItem() {
    var container = document.querySelector(".chat-scrollable-area__message-container");
    if (!container)
        return;
    var pending = [];
    for (var i = 0; i < container.children.length; ++i) {
        var child = container.children[i];
        var cls = typeof child.className === "string" ? child.className : "";
        if (child.classList.contains("orvane-already-read")) {
            pending = [];
            continue;
        }
        if (cls.indexOf("chat-line__message") < 0 && cls.indexOf("user-notice-line") < 0)
            continue;
        child.classList.add("orvane-already-read");
        var figure = child.querySelector("figure");
        if (figure)
            pending.push(orvaneReplyEntry(child, figure));
        var part = child.querySelector(".chat-line__no-background");
        if (part)
            pending.push(orvaneLineEntry(part));
        else if (cls.indexOf("user-notice-line") >= 0)
            pending.push({id: [], message: [{type: "text", "class": cls, payload: (child.textContent || "").trim()}]});
    }
    if (pending.length > 0 && orvaneTwitch.socket && orvaneTwitch.socket.readyState === 1)
        orvaneTwitch.socket.send(JSON.stringify({method: "UpdateContent", params: {id: orvaneTwitch.uuid, payload: pending}}));
}

// Every 5 s: back to the end of the chat when it is paused, then read again.
function orvaneTwitchStep() {
    var resume = document.querySelector(".chat-paused-footer button");
    if (resume)
        resume.click();
    queryMessageItem();
    orvaneTwitch.timer = setTimeout(orvaneTwitchStep, 5000 * orvaneTwitchScale);
}

function connectChatBox(port, uuid) {
    if (orvaneTwitch.timer !== null)
        clearTimeout(orvaneTwitch.timer);
    orvaneTwitch.timer = null;
    if (orvaneTwitch.socket)
        orvaneTwitch.socket.close();
    orvaneTwitch.uuid = uuid;
    var socket = new WebSocket("ws://127.0.0.1:" + port);
    orvaneTwitch.socket = socket;
    socket.onopen = function () {
        queryMessageItem();
        orvaneTwitch.timer = setTimeout(orvaneTwitchStep, 5000 * orvaneTwitchScale);
    };
    socket.onerror = function (e) { console.log("chat box socket error", e); };
    socket.onclose = function () { console.log("chat box socket closed"); };
    socket.onmessage = function () {};
}
