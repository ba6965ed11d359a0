/*
 * Supplies the starting texts of a sample widget: its main HTML, the front and back sections on
 * their own, the script and the style sheet. The main HTML is joined from fixed pieces around the
 * same two section constants that are handed out singly, so a section and its copy in the page
 * agree at the start. The texts depend on each other through element ids, class names and function
 * names: the page calls into the script, the script changes elements of the page, and the style
 * sheet sets the state from which the script begins. A name changed in one has to change in the
 * others.
 */
#include "WizardTemplates.h"

// Every line of the templates ends in "\n" alone, as every file the wizard writes does.

namespace {

// The front section: everything between the front markers, from the tab and the line end that
// follow the start marker to the tab before the end marker.
const char* const kFront =
    "\t\n"
    "\t\t<img class=\"backgroundImage\" src=\"Default.png\" alt=\"\" />\n"
    "\t\t<div id=\"worldText\">Hello, World!</div>\n"
    "\t\t<div class=\"flip\" id=\"fliprollie\"></div>\n"
    "\t\t<div class=\"flip\" id=\"flip\" onclick=\"showPrefs(event);\" onmouseover=\"enterflip(event);\" "
    "onmouseout=\"exitflip(event);\"></div>\n"
    "\t";

// The back section, likewise.
const char* const kBack =
    "\t\n"
    "\t\t<img class=\"backgroundImage\" src=\"Default_reverse.png\" alt=\"\" />\n"
    "\t\t<select id=\"worldPopup\" onchange=\"changeWorld(this);\">\n"
    "\t\t\t<option value=\"1\">Hello, World!</option>\n"
    "\t\t\t<option value=\"2\">Goodbye, World!</option>\n"
    "\t\t</select>\n"
    "\t\t<div id=\"done\"></div>\n"
    "\t\t<script type=\"text/javascript\">\n"
    "\t\t\t// The system's \"Done\" button where the widget host offers one, a plain button elsewhere.\n"
    "\t\t\tif (typeof createGenericButton == \"function\")\n"
    "\t\t\t\tcreateGenericButton(document.getElementById(\"done\"), \"Done\", hidePrefs);\n"
    "\t\t\telse\n"
    "\t\t\t\tdocument.getElementById(\"done\").innerHTML = \"<button type=\\\"button\\\" onclick=\\\"hidePrefs();\\\">Done</button>\";\n"
    "\t\t</script>\n"
    "\t";

// Joins five pieces in page order. The piece before each section stops right behind the start
// marker, with no line end, because the section brings its own tab and line end; likewise each
// section closes with the tab that stands before the end marker. White space added at a seam would
// make the text between the markers differ from frontHtml() or backHtml().
QString mainHtmlText()
{
    QString text = QStringLiteral(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
        "<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
        "<title>My Widget</title>\n"
        "<script type=\"text/javascript\" src=\"file:///System/Library/WidgetResources/button/genericButton.js\" charset=\"utf-8\"></script>\n"
        "<style type=\"text/css\">\n"
        "\t@import \"GoodbyeWorld.css\";\n"
        "</style>\n"
        "<script type=\"text/javascript\" src=\"GoodbyeWorld.js\" charset=\"utf-8\"></script>\n"
        "</head>\n"
        "<body onload=\"setup();\">\n"
        "<div id=\"front\" onmousemove=\"mousemove(event);\" onmouseout=\"mouseexit(event);\">\n"
        "\t<!-- Front side (do not remove) -->");
    text += QString::fromUtf8(kFront);
    text += QStringLiteral(
        "<!-- End Front side (do not remove) -->\t\n"
        "</div>\n"
        "<div id=\"back\">\n"
        "\t<!-- Back side (do not remove) -->");
    // This section holds an inline script that runs while the page is being parsed. It relies on
    // two things standing earlier in the page: the "done" element just above it, and the script
    // file loaded in the head, which defines the hidePrefs handed to createGenericButton.
    text += QString::fromUtf8(kBack);
    text += QStringLiteral(
        "<!-- End Back side (do not remove) -->\t\n"
        "</div>\n"
        "</body>\n"
        "</html>\n");
    return text;
}

// A raw string, so quotes and backslashes reach the file as written. changeWorld saves the two
// preferences that setup reads back on load; without a host they are null and the page keeps its
// defaults. The flip swaps front and back between prepareForTransition and a deferred
// performTransition. A fade starts from the current opacity, so turning round midway does not
// jump: at 250 of 500 ms the ease is 0.5, and a fade from 0 to 1 that is reversed there runs from
// 0.5 down to 0. flipShown keeps each further mouse move from restarting it.
const char* const kScript = R"js(/*
 Saving and retrieving preferences.

 The widget host offers the object "widget"; a plain browser has none. Every use of it is
 guarded, so that the page also works when it is opened in a browser.
*/

var hostWidget = (typeof widget == "object" && widget) ? widget : null;

function preference(key)
{
	if (hostWidget && hostWidget.preferenceForKey)
		return hostWidget.preferenceForKey(key);
	return null;
}

function savePreference(value, key)
{
	if (hostWidget && hostWidget.setPreferenceForKey)
		hostWidget.setPreferenceForKey(value, key);
}

function setup()
{
	var worldString = preference("worldString");
	var leftOffset = preference("leftOffset");
	var text = document.getElementById("worldText");
	if (worldString && worldString.length > 0)
		text.innerText = worldString;
	if (leftOffset && leftOffset.length > 0)
		text.style.left = leftOffset;
	var popup = document.getElementById("worldPopup");
	if (popup && worldString == "Goodbye, World!")
		popup.value = "2";
}

function changeWorld(elem)
{
	var text = document.getElementById("worldText");
	var worldString = "Hello, World!";
	var leftOffset = "40px";
	if (elem.value == "2") {
		worldString = "Goodbye, World!";
		leftOffset = "26px";
	}
	text.innerText = worldString;
	text.style.left = leftOffset;
	savePreference(worldString, "worldString");
	savePreference(leftOffset, "leftOffset");
}

/*
 Hiding and showing preferences: the front and the back swap with the host's flip.
*/

function showPrefs()
{
	var front = document.getElementById("front");
	var back = document.getElementById("back");
	if (hostWidget && hostWidget.prepareForTransition)
		hostWidget.prepareForTransition("ToBack");
	front.style.display = "none";
	back.style.display = "block";
	if (hostWidget && hostWidget.performTransition)
		setTimeout(function () { hostWidget.performTransition(); }, 0);
}

function hidePrefs()
{
	var front = document.getElementById("front");
	var back = document.getElementById("back");
	if (hostWidget && hostWidget.prepareForTransition)
		hostWidget.prepareForTransition("ToFront");
	back.style.display = "none";
	front.style.display = "block";
	if (hostWidget && hostWidget.performTransition)
		setTimeout(function () { hostWidget.performTransition(); }, 0);
}

/*
 The info button fades in while the mouse is over the widget and out when it leaves.
*/

var flipShown = false;

var animation = {duration: 0, starttime: 0, to: 1.0, now: 0.0, from: 0.0, firstElement: null, timer: null};

function startFade(to)
{
	if (animation.timer != null) {
		clearInterval(animation.timer);
		animation.timer = null;
	}
	animation.duration = 500;
	animation.starttime = (new Date).getTime() - 13;
	animation.firstElement = document.getElementById("flip");
	animation.from = animation.now;
	animation.to = to;
	animation.timer = setInterval(animate, 13);
	animate();
}

function mousemove(event)
{
	if (!flipShown) {
		startFade(1.0);
		flipShown = true;
	}
}

function mouseexit(event)
{
	if (flipShown) {
		startFade(0.0);
		flipShown = false;
	}
}

function animate()
{
	var time = (new Date).getTime();
	var T = limit_3(time - animation.starttime, 0, animation.duration);
	if (T >= animation.duration) {
		clearInterval(animation.timer);
		animation.timer = null;
		animation.now = animation.to;
	} else {
		var ease = 0.5 - (0.5 * Math.cos(Math.PI * T / animation.duration));
		animation.now = computeNextFloat(animation.from, animation.to, ease);
	}
	if (animation.firstElement)
		animation.firstElement.style.opacity = animation.now;
}

function limit_3(a, b, c)
{
	return a < b ? b : (a > c ? c : a);
}

function computeNextFloat(from, to, ease)
{
	return from + (to - from) * ease;
}

function enterflip(event)
{
	document.getElementById("fliprollie").style.display = "block";
}

function exitflip(event)
{
	document.getElementById("fliprollie").style.display = "none";
}
)js";

// Several values here must agree with the script. The back starts hidden, which is the state
// showPrefs expects; #flip starts at opacity 0, as animation.now does; the text's left of 40px
// equals the offset changeWorld sets for "Hello, World!". Both .flip elements fill the same 13
// pixel square, and #flip lies on top (8000 over 7999), so it keeps receiving the mouse while
// #fliprollie appears behind it. With the order reversed, the shown rollover would cover the
// button and take its mouse events.
const char* const kStyle = R"css(body {
	margin: 0;
}

#worldText {
	font: 26px "Lucida Grande", sans-serif;
	font-weight: bold;
	color: white;
	text-shadow: black 0px 1px 2px;
	position: absolute;
	top: 40px;
	left: 40px;
}

#worldPopup {
	position: absolute;
	top: 40px;
	left: 30px;
}

.backgroundImage {
	position: absolute;
	top: 0px;
	left: 0px;
}

.flip {
	position: absolute;
	bottom: 14px;
	right: 14px;
	width: 13px;
	height: 13px;
}

#flip {
	opacity: 0;
	background: url(file:///System/Library/WidgetResources/ibutton/white_i.png) no-repeat top left;
	z-index: 8000;
}

#fliprollie {
	display: none;
	background: url(file:///System/Library/WidgetResources/ibutton/white_rollie.png) no-repeat top left;
	z-index: 7999;
}

#back {
	display: none;
}

#done {
	position: absolute;
	bottom: 10px;
	right: 10px;
}
)css";

} // namespace

namespace WizardTemplates {
// Put together anew on each call, with both sections already in place between their markers.
QString mainHtml() { return mainHtmlText(); }
// The bare section without its markers, including the leading tab and line end and the closing
// tab. Trimming it would change the layout around the markers once it is put back into the page.
QString frontHtml() { return QString::fromUtf8(kFront); }
QString backHtml() { return QString::fromUtf8(kBack); }
QString mainJs() { return QString::fromUtf8(kScript); }
QString mainCss() { return QString::fromUtf8(kStyle); }
}
