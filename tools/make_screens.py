#!/usr/bin/env python3
"""Writes the game's screens (the "Menus" canvas) into content/scenes/Main.json.

    tools/make_screens.py        replaces the scene's "Menus" object (added when missing)

The menus are authored here rather than by hand because a screen is many small
objects: this script builds them from a few helpers (rect, text, button...) so that
sizes, colours and fonts stay consistent. Edit this file, run it, then check with
`./build/tetherfling --check-content` and look at the screens (README: screenshots).
The testers' debug panel is a second canvas, "Debug", written the same way.
The rest of the scene is left as it is.

Layout: a canvas authored for 1080x1920 (portrait) and scaled by the screen's height,
so the screens keep their proportions on 540x960 to 1080x1920, and in landscape the
columns of the portrait layout sit in the middle with the corner controls in the
corners, nothing overlapping. Texts are keys of content/locales (ui.*) through LocalizedText,
or numbers written by counters through localized formats.
"""
import json
import os

SCENE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "Main.json")

WHITE = [1, 1, 1, 1]
INK = [0.08, 0.09, 0.14, 1]
OVERLAY = [0.05, 0.06, 0.1, 0.72]
PANEL = [0.12, 0.14, 0.22, 0.96]
GREEN = [0.22, 0.78, 0.42, 1]
ORANGE = [1.0, 0.6, 0.16, 1]
BLUE = [0.25, 0.55, 0.95, 1]
GREY = [0.55, 0.58, 0.66, 1]
GOLD = [1.0, 0.82, 0.2, 1]
SHADOW = [0, 0, 0, 0.35]
BOLD = "fonts/DejaVuSans-Bold.ttf"

_ids = set()
_auto = [0]


def auto_id(prefix):
    _auto[0] += 1
    return "%s%d" % (prefix, _auto[0])


def wrapper(oid):
    """A TextWrapper that writes the rich text on its own object (listed, so it works
    whether or not the object is active when it is first written)."""
    return {"$type": "TextWrapper", "autoFind": False, "tmTexts": ["#" + oid]}


def ident(name):
    assert name not in _ids, name
    _ids.add(name)
    return name


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {
        "$type": "RectTransform",
        "anchorMin": list(anchor_min),
        "anchorMax": list(anchor_max if anchor_max is not None else anchor_min),
        "pivot": list(pivot),
        "anchoredPosition": list(pos),
        "sizeDelta": list(size),
    }


def stretch(margin=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * margin, -2 * margin))


def obj(name, components, children=None, oid=None, active=True):
    o = {"name": name}
    if oid:
        o["id"] = ident(oid)
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def image(color, sprite=None, raycast=False, **extra):
    c = {"$type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite.replace(".png", ".json")
    c.update(extra)
    return c


def rich(text="", size=64, color=WHITE, bold=True, align="MiddleCenter", outline=0, fit=False):
    """A rich text; `fit` shrinks it to its rectangle (labels, whose length depends on
    the language), never below a third of its size."""
    c = {
        "$type": "RichText",
        "text": text,
        "fontSize": size,
        "alignment": align,
        "color": list(color),
        "raycastTarget": False,
    }
    if bold:
        c["font"] = BOLD
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = [0.02, 0.03, 0.06, 1]
    if fit:
        c["autoSize"] = True
        c["fontSizeMin"] = round(size / 3)
    return c


def label(name, key, r, size=64, color=WHITE, bold=True, align="MiddleCenter", outline=0, oid=None, fit=True):
    """A text that shows the translation of `key`."""
    oid = oid or auto_id("text")
    return obj(name, [r, rich("", size, color, bold, align, outline, fit=fit), wrapper(oid),
                      {"$type": "LocalizedText", "key": key}], oid=oid)


def counter(name, oid, fmt, r, size=64, color=WHITE, outline=0, duration=0.35, bump=True, fit=False):
    """A number written through the localized format `fmt` (empty: the bare number);
    `fit` for a number shown at once with words around it (not one that counts)."""
    comps = [r, rich("0", size, color, True, "MiddleCenter", outline, fit=fit), wrapper(oid)]
    c = {"$type": "UIIncrementableCounter", "incDuration": duration, "text": "#" + oid}
    if fmt:
        c["localized"] = True
        c["strFormat"] = fmt
    if bump:
        comps.append({"$type": "Animator", "controller": "anim/CounterBump.json", "unscaledTime": True})
        c["animator"] = "#" + oid
    comps.append(c)
    return obj(name, comps, oid=oid)


def button(name, target, method, r, color, key=None, size=64, oid=None, extra=None, sprite=None):
    """A coloured button that runs `method` on `target` when clicked, with a drop shadow
    (`sprite`: the face's shape, a plain rectangle by default)."""
    oid = oid or "btn" + name
    shadow = obj("Shadow", [rect((0, 0), (1, 1), (0.5, 0.5), (0, -12), (0, 0)), image(SHADOW, sprite)])
    face = obj("Face", [stretch(), image(color, sprite)], [label("Label", key, stretch(), size)] if key else None,
               oid=oid + "_face")
    return obj(name, [r, image([1, 1, 1, 0], raycast=True),
                      {"$type": "Button", "targetGraphic": "#" + oid + "_face",
                       "onClickCalls": [{"target": "#" + target, "method": method}]}],
               [shadow, face] + (extra or []), oid=oid)


def menu(name, oid, kind, fields, children, hide_on_back=False):
    comps = [stretch(), {"$type": "CanvasGroup"},
             {"$type": "Animator", "controller": "anim/MenuShowHide.json", "unscaledTime": True},
             dict({"$type": kind, "animator": "#" + oid, "hideOnBack": hide_on_back}, **fields)]
    return obj(name, comps, children, oid=oid)


def toggle(name, oid, target, method, r):
    """A switch: a track that is grey when off and green when on, with a knob."""
    off = obj("Off", [stretch(), image(GREY)], [obj("Knob", [rect((0, 0.5), (0, 0.5), (0, 0.5), (10, 0), (80, 80)),
                                                                image(WHITE, "textures/disc.png")])],
              oid=oid + "_off")
    on = obj("On", [stretch(), image(GREEN)], [obj("Knob", [rect((1, 0.5), (1, 0.5), (1, 0.5), (-10, 0), (80, 80)),
                                                              image(WHITE, "textures/disc.png")])], oid=oid + "_on")
    return obj(name, [r, image([1, 1, 1, 0], raycast=True),
                      {"$type": "Toggle", "graphic": "#" + oid + "_on", "targetGraphic": "#" + oid,
                       "onValueChangedCalls": [{"target": "#" + target, "method": method}]},
                      {"$type": "UIToggleOffGraphic", "offGraphic": "#" + oid + "_off", "toggle": "#" + oid}],
               [off, on], oid=oid)


def main_menu():
    return menu("MainMenu", "mainMenu", "UIMainMenu",
                {"version": "#mainVersion", "level": "#mainLevel", "bestScore": "#mainBest",
                 "settings": "#settings"}, [
                    # The whole screen starts the run; the controls above it take their own taps.
                    obj("PlayButton", [stretch(), {"$type": "UITouchable"},
                                       {"$type": "Button", "onClickCalls": [{"target": "#mainMenu",
                                                                              "method": "StartGame"}]}],
                        oid="playButton"),
                    label("Title", "ui.title", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -230), size=(1000, 170)),
                          112, WHITE, outline=8),
                    counter("Level", "mainLevel", "ui.level", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -420),
                                                                 size=(800, 110)), 84, GOLD, outline=6, bump=False, fit=True),
                    counter("Best", "mainBest", "ui.best", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -540),
                                                              size=(800, 80)), 56, WHITE, outline=5, bump=False, fit=True),
                    obj("TapToPlay", [rect((0.5, 0), pivot=(0.5, 0.5), pos=(0, 250), size=(820, 170)),
                                      image([0, 0, 0, 0.35])],
                        [label("Label", "ui.tap_to_play", stretch(), 92, WHITE, outline=6)]),
                    button("SettingsButton", "mainMenu", "OpenSettings",
                           rect((0, 1), pivot=(0, 1), pos=(40, -40), size=(260, 110)), BLUE, "ui.settings", 44),
                    obj("Version", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(800, 60)),
                                    rich("", 36, [1, 1, 1, 0.9], False, outline=3), wrapper("mainVersion")], oid="mainVersion"),
                ])


def hud_menu():
    gauge = obj("HealthGauge", [rect(size=(0, 0)), {"$type": "UIAlignToWorldTarget", "keepAligned": True}], [
        obj("Bar", [rect(pos=(0, 310), size=(200, 30)), image(INK)], [
            obj("Fill", [rect((0, 0), (1, 1), (0, 0.5), (0, 0), (-8, -8)), image(GREEN, type="Filled",
                                                                                fillMethod="Horizontal")],
                oid="hpFill"),
        ]),
    ], oid="hpAlign")
    return menu("CoreGame", "coreGame", "UICoreGame",
                {"level": "#hudLevel", "score": "#hudScore", "combo": "#hudCombo", "hpGaugeCont": "#hpCont",
                 "hpGauge": "#hpCont", "hpGaugeImage": "#hpFill", "hpGaugeAlign": "#hpAlign",
                 "hpColorGradient": {"colorKeys": [{"color": [0.9, 0.2, 0.15], "time": 0},
                                                   {"color": [1.0, 0.8, 0.2], "time": 0.5},
                                                   {"color": [0.3, 0.85, 0.4], "time": 1}],
                                     "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]}}, [
                    obj("HealthGaugeCont", [rect(size=(0, 0)),
                                            {"$type": "UIIncrementableGauge", "gaugeImage": "#hpFill",
                                             "incSpeed": 2, "decSpeed": 2}], [gauge], oid="hpCont"),
                    counter("Level", "hudLevel", "ui.level", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -60),
                                                                size=(600, 70)), 48, WHITE, outline=5, fit=True),
                    obj("LevelProgress", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -140), size=(900, 90)),
                                          {"$type": "UILevelSectionsProgression", "startSection": "#progStart",
                                           "sectionTemplate": "#progTemplate", "sectionsCont": "#progCont"}], [
                        obj("Row", [rect(size=(900, 90)), {"$type": "HorizontalLayout", "spacing": 18}], [
                            section_marker("Start", "progStart", True),
                            obj("Sections", [rect(size=(560, 90)),
                                             {"$type": "HorizontalLayout", "spacing": 18, "fitWidth": True}],
                                oid="progCont"),
                        ]),
                        section_marker("SectionTemplate", "progTemplate", False, active=False),
                    ], oid="levelProgress"),
                    counter("Score", "hudScore", "", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -250), size=(600, 130)),
                            112, WHITE, outline=8, duration=0.2),
                    counter("Combo", "hudCombo", "ui.combo", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -380),
                                                                size=(400, 90)), 72, ORANGE, outline=6, duration=0.1),
                ])


def section_marker(name, oid, with_level, active=True):
    """A progress marker: a dot, green once done, white and larger while played."""
    anim = {"$type": "Animator", "controller": "anim/SectionMarker.json", "unscaledTime": True}
    level = obj("LevelCont", [stretch(), image(ORANGE, "textures/disc.png")],
                [obj("LevelText", [stretch(), rich("1", 40, WHITE, True), wrapper(oid + "_text")],
                     oid=oid + "_text")], oid=oid + "_level", active=with_level)
    return obj(name, [rect(size=(90, 90) if with_level else (60, 60)), {"$type": "CanvasGroup"}, anim,
                      {"$type": "UISection", "anim": "#" + oid, "levelTxt": "#" + oid + "_text",
                       "levelCont": "#" + oid + "_level"}],
               [obj("Dot", [stretch(), image(WHITE, "textures/disc.png")]), level], oid=oid, active=active)


def game_over_menu():
    ring = obj("Timer", [rect(size=(420, 420), pos=(0, 40)),
                         image([1, 1, 1, 0.25], "textures/disc.png")], [
        obj("Fill", [stretch(), image(GOLD, "textures/disc.png", type="Filled", fillMethod="Radial360",
                                      fillOrigin=2, fillClockwise=False)], oid="reviveFill"),
        obj("Inner", [stretch(24), image(PANEL, "textures/disc.png")]),
    ])
    respawn = obj("RespawnCont", [stretch(),
                                  {"$type": "UIIncrementableGauge", "gaugeImage": "#reviveFill", "incSpeed": 4,
                                   "decSpeed": 4}], [
        ring,
        button("ReviveButton", "gameOver", "Revive", rect(pos=(0, 40), size=(330, 330)), GREEN, "ui.revive", 56,
               oid="reviveButton", sprite="textures/disc.png"),
        label("Hint", "ui.revive_hint", rect(pos=(0, -230), size=(900, 80)), 44, WHITE, False),
        button("NoThanksButton", "gameOver", "NoThanks", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 260),
                                                             size=(520, 120)), GREY, "ui.no_thanks", 48,
               oid="noThanksButton"),
    ], oid="respawnCont")
    retry = obj("RetryCont", [stretch()], [
        button("RetryButton", "gameOver", "Retry", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 300), size=(640, 190)),
               ORANGE, "ui.retry", 80, oid="retryButton"),
    ], oid="retryCont")
    return menu("GameOver", "gameOver", "UIGameOver",
                {"scoreCounter": "#overScore", "levelCounter": "#overLevel", "retryCont": "#retryCont",
                 "respawnCont": "#respawnCont", "respawnGauge": "#respawnCont"}, [
                    obj("Overlay", [stretch(), image(OVERLAY, raycast=True), {"$type": "UIInputBlocker"}]),
                    label("Title", "ui.game_over", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -220), size=(1000, 150)),
                          110, [1, 0.4, 0.35, 1], outline=8),
                    counter("Level", "overLevel", "ui.level", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -390),
                                                                 size=(800, 80)), 56, WHITE, outline=5, bump=False, fit=True),
                    counter("Score", "overScore", "ui.score", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -480),
                                                                 size=(800, 90)), 64, GOLD, outline=5, duration=0.6,
                            bump=False),
                    respawn,
                    retry,
                ])


def victory_menu():
    multiply = button("MultiplyButton", "victory", "MultiplyCoins",
                      rect((0.5, 0), pivot=(0.5, 0), pos=(0, 560), size=(640, 170)), BLUE, None, 60,
                      oid="multiplyButton", extra=[
                          obj("Coin", [rect((0, 0.5), pivot=(0, 0.5), pos=(40, 10), size=(96, 96)),
                                       image(WHITE, "textures/coin.png")]),
                          obj("Caption", [rect(pos=(50, 24), size=(460, 80)), rich("", 60, WHITE, True),
                                          wrapper("multiplyText")], oid="multiplyText"),
                          label("Hint", "ui.watch_video", rect(pos=(50, -40), size=(460, 50)), 34, WHITE, False),
                      ])
    return menu("Victory", "victory", "UIVictory",
                {"scoreCounter": "#winScore", "levelCounter": "#winLevel", "best": "#winBest",
                 "multiplyOffer": "#multiplyOffer", "multiplyButton": "#multiplyButton",
                 "multiplyText": "#multiplyText"}, [
                    obj("Overlay", [stretch(), image([0.05, 0.1, 0.08, 0.55], raycast=True),
                                    {"$type": "UIInputBlocker"}]),
                    counter("Level", "winLevel", "ui.level_complete", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -240),
                                                                         size=(1000, 130)), 84, GOLD, outline=7,
                            bump=False, fit=True),
                    counter("Score", "winScore", "ui.score", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -420),
                                                                size=(800, 110)), 80, WHITE, outline=6, duration=0.8,
                            bump=False),
                    obj("Best", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -560), size=(520, 100)), image(GOLD)],
                        [label("Label", "ui.new_best", stretch(), 56, INK)], oid="winBest"),
                    multiply,
                    button("ContinueButton", "victory", "Continue", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 300),
                                                                         size=(640, 190)), GREEN, "ui.continue", 80,
                           oid="continueButton"),
                ])


def settings_menu():
    def row(key, y, widget):
        return obj(key, [rect(pos=(0, y), size=(760, 130))], [
            label("Label", key, rect((0, 0.5), pivot=(0, 0.5), pos=(0, 0), size=(460, 100)), 56, WHITE, True,
                  "MiddleLeft"),
            widget,
        ])

    panel = obj("Panel", [rect(size=(880, 1160)), image(PANEL, raycast=True), {"$type": "UIInputBlocker"}], [
        label("Title", "ui.settings", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -60), size=(800, 120)), 84, WHITE,
              outline=6),
        row("ui.vibration", 250, toggle("VibrationToggle", "vibrationToggle", "settings", "ToggleVibrate",
                                        rect((1, 0.5), pivot=(1, 0.5), size=(200, 100)))),
        row("ui.sound", 90, toggle("AudioToggle", "audioToggle", "settings", "ToggleAudio",
                                   rect((1, 0.5), pivot=(1, 0.5), size=(200, 100)))),
        button("PrivacyButton", "settings", "ShowGdpr", rect(pos=(0, -110), size=(560, 120)), BLUE, "ui.privacy",
               50, oid="gdprButton"),
        # Holding the version for 2 s opens the testers' debug panel (locked: the code entry).
        obj("Version", [rect((0.5, 0), pivot=(0.5, 0), pos=(0, 230), size=(800, 60)),
                        rich("", 36, [1, 1, 1, 0.7], False), wrapper("settingsVersion")], oid="settingsVersion",
            children=[obj("DebugHold", [stretch(), {"$type": "UITouchable"},
                                        {"$type": "UIHoldButton", "holdDuration": 2}], oid="debugHold")]),
        button("CloseButton", "settings", "Hide", rect((0.5, 0), pivot=(0.5, 0), pos=(0, 60), size=(520, 130)),
               ORANGE, "ui.close", 56, oid="closeButton"),
    ])
    return menu("Settings", "settings", "UISettings",
                {"version": "#settingsVersion", "vibrationToggle": "#vibrationToggle",
                 "audioToggle": "#audioToggle", "gdprButton": "#gdprButton"}, [
                    obj("Overlay", [stretch(), image([0, 0, 0, 0.5], raycast=True), {"$type": "UIInputBlocker"}]),
                    panel,
                ], hide_on_back=True)


def hud_holder():
    counter_obj = obj("Coins", [rect((1, 1), pivot=(1, 1), pos=(-40, -40), size=(330, 110)),
                                image([0, 0, 0, 0.35])], [
        obj("Icon", [rect((0, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(90, 90)), image(WHITE, "textures/coin.png")],
            oid="coinIcon"),
        counter("Count", "coinCount", "", rect((1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(210, 90)), 60, GOLD,
                outline=5, duration=0.4),
    ])
    coin = obj("FlyingCoin", [rect(size=(72, 72)), image(WHITE, "textures/coin.png"), {"$type": "PooledObject"},
                              {"$type": "UIMoveToTarget", "animDuration": 0.55, "autoStart": False,
                               "destroyOnEnd": True,
                               "xCurve": {"keys": [[0, 0, 0, 0], [1, 1, 2, 0]]},
                               "yCurve": {"keys": [[0, 0, -1.5, -1.5], [1, 1, 2.5, 0]]}}],
               oid="flyingCoin", active=False)
    return obj("Hud", [stretch(), {"$type": "UIHud", "uiCoins": "#uiCoins"},
                       {"$type": "UICoins", "coinsCounter": "#coinCount", "poppingCurrencyTemplate": "#flyingCoin",
                        "currencyTargetPos": "#coinIcon", "poppingCont": "#poppingCont",
                        "collectCoinSFX": {"clip": "audio/pop.json"},
                        "collectCoinDoneSFX": {"clip": "audio/hit.json"}}],
               [counter_obj, obj("Popping", [stretch()], oid="poppingCont"), coin], oid="uiCoins")


def menus():
    root = obj("Menus", [
        rect(),
        {"$type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1, "sortingOrder": 10},
        {"$type": "UIMenusController", "defaultMenu": "#mainMenu"},
        {"$type": "UIRootController", "appController": "#app", "mainMenu": "#mainMenu", "coreGame": "#coreGame",
         "gameOver": "#gameOver", "victory": "#victory", "hud": "#uiCoins", "levelProgress": "#levelProgress"},
        {"$type": "LocalizationManager", "localesList": "locales/Locales.json", "autoSetLang": True},
        # The game's UI as one group: the debug panel's ToggleUI fades it out (it keeps working).
        {"$type": "CanvasGroup"},
    ], [main_menu(), hud_menu(), game_over_menu(), victory_menu(), hud_holder(), settings_menu()], oid="menus")
    return root


def plain(name, text, r, size=48, color=WHITE, bold=True, align="MiddleCenter", oid=None):
    """An untranslated text (the debug panel is the testers' tool, in English)."""
    return obj(name, [r, rich(text, size, color, bold, align, fit=True)], oid=oid)


def debug_button(name, target, method, r, color, caption, size=48, oid=None):
    oid = oid or "btn" + name
    return obj(name, [r, image(color, raycast=True),
                      {"$type": "Button", "targetGraphic": "#" + oid,
                       "onClickCalls": [{"target": "#" + target, "method": method}] if method else []}],
               [plain("Label", caption, stretch(10), size)], oid=oid)


def debug_content():
    """What an unlocked panel shows: build information, the run operations, the UI
    switch, the language row and the level picker's button."""
    col = lambda y, h=120: rect((0.5, 1), pivot=(0.5, 1), pos=(0, y), size=(820, h))
    lang_template = obj("DebugLangButton", [rect(size=(96, 96)), image([1, 1, 1, 0.12], raycast=True),
                                            {"$type": "Button", "targetGraphic": "#debugLangTemplate"}],
                        [obj("Code", [stretch(6), rich("", 40, WHITE, True, fit=True)])],
                        oid="debugLangTemplate", active=False)
    return obj("DebugContent", [rect(size=(940, 1300)), image(PANEL, raycast=True)], [
        plain("Title", "DEBUG", col(-40, 110), 80, GOLD),
        obj("Infos", [col(-160, 70), rich("", 40, WHITE, False, fit=True), wrapper("debugInfos")], oid="debugInfos"),
        debug_button("DebugResetData", "debug", "ResetData", col(-270), [0.8, 0.25, 0.2, 1], "RESET DATA"),
        debug_button("DebugRestartLevel", "debug", "RestartLevel", col(-420), ORANGE, "RESTART LEVEL"),
        debug_button("DebugLevelUp", "debug", "LevelUp", col(-570), BLUE, "LEVEL UP"),
        debug_button("DebugOpenLevels", "debug", "OpenLevels", col(-720), GREEN, "LEVELS"),
        obj("DebugUIRow", [col(-880, 110)], [
            plain("Label", "GAME UI", rect((0, 0.5), pivot=(0, 0.5), size=(500, 100)), 52, WHITE, True, "MiddleLeft"),
            dict(toggle("DebugUIToggle", "debugUIToggle", "debug", "ToggleUI",
                        rect((1, 0.5), pivot=(1, 0.5), size=(200, 100)))),
        ]),
        obj("DebugLangRow", [col(-1030, 110),
                             {"$type": "UILanguageRow", "buttonTemplate": "#debugLangTemplate",
                              "buttonsCont": "#debugLangButtons"}], [
            plain("Label", "Lang :", rect((0, 0.5), pivot=(0, 0.5), size=(160, 100)), 48, WHITE, True, "MiddleLeft"),
            obj("Buttons", [rect((1, 0.5), pivot=(1, 0.5), size=(650, 100)),
                            {"$type": "HorizontalLayout", "spacing": 10}], oid="debugLangButtons"),
            lang_template,
        ]),
        plain("Hint", "Tap the corner button to close", col(-1180, 60), 34, GREY, False),
    ], oid="debugContent", active=False)


def debug_code():
    """The access-code entry shown while the panel is locked."""
    field = obj("DebugCodeInput", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -200), size=(700, 130)),
                                   image([0, 0, 0, 0.5], raycast=True),
                                   {"$type": "InputField", "targetGraphic": "#debugCodeInput",
                                    "textComponent": "#debugCodeText", "placeholder": "#debugCodeHint",
                                    "contentType": "Password", "characterLimit": 64}], [
        obj("Text", [stretch(20), rich("", 56, WHITE, True, "MiddleLeft")], oid="debugCodeText"),
        obj("Placeholder", [stretch(20), rich("enter the code", 56, GREY, False, "MiddleLeft")], oid="debugCodeHint"),
    ], oid="debugCodeInput")
    return obj("DebugCode", [rect(size=(860, 560)), image(PANEL, raycast=True)], [
        plain("Title", "ACCESS CODE", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -50), size=(780, 110)), 72, GOLD),
        field,
        debug_button("DebugCodeSubmit", "debug", None, rect((0.5, 1), pivot=(0.5, 1), pos=(0, -380), size=(420, 130)),
                     GREEN, "OK", 60, oid="debugCodeSubmit"),
    ], oid="debugCode", active=False)


def debug_levels():
    """The level picker: "DEFAULT LEVELS" and one entry per section template, filled by
    UIDebug.OpenLevels; an entry starts the level and closes the picker and the panel."""
    template = obj("DebugLevelEntry", [rect(size=(420, 96)), image([1, 1, 1, 0.12], raycast=True),
                                       {"$type": "Button", "targetGraphic": "#debugLevelEntry",
                                        "onClickCalls": [{"target": "#debugLevels", "method": "Hide"},
                                                         {"target": "#debug", "method": "Close"}]}],
                   [obj("Caption", [stretch(12), rich("", 42, WHITE, True, fit=True)])],
                   oid="debugLevelEntry", active=False)
    return menu("DebugLevels", "debugLevels", "UIMenu", {}, [
        obj("Overlay", [stretch(), image([0, 0, 0, 0.6], raycast=True), {"$type": "UIInputBlocker"}]),
        obj("Panel", [rect(size=(940, 1560)), image(PANEL, raycast=True)], [
            plain("Title", "LEVELS", rect((0.5, 1), pivot=(0.5, 1), pos=(0, -30), size=(800, 100)), 72, GOLD),
            obj("List", [rect((0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(880, 1200)),
                         {"$type": "GridLayout", "columns": 2, "cellSize": [420, 96], "spacing": [16, 14]}],
                oid="debugLevelList"),
            template,
            debug_button("DebugLevelsBack", "debugLevels", "Hide",
                         rect((0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(420, 110)), GREY, "BACK", 52),
        ]),
    ], hide_on_back=True)


def debug_panel():
    """The testers' debug panel, on a canvas of its own above the game's UI (so hiding
    the game's UI leaves it). The switch is an invisible 150x150 square in the bottom
    left corner (no control of the game's screens sits there): four quick taps open the
    code entry; holding the settings' version for 2 s does too."""
    switch = obj("DebugToggle", [rect((0, 0), pivot=(0, 0), pos=(0, 0), size=(150, 150)),
                                 {"$type": "CanvasGroup", "alpha": 0}, image([0, 0, 0, 0.55], raycast=True),
                                 {"$type": "Button", "targetGraphic": "#debugToggle"}],
                 [plain("Label", "DBG", stretch(16), 44, GOLD)], oid="debugToggle")
    panel = obj("DebugPanel", [stretch(), image(OVERLAY, raycast=True), {"$type": "UIInputBlocker"}],
                [debug_content(), debug_code()], oid="debugPanel", active=False)
    return obj("Debug", [
        rect(),
        {"$type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 1, "sortingOrder": 50},
        {"$type": "UIMenusController"},
        {"$type": "UIDebugToggle", "debugToggle": "#debugToggle", "nonLockedPanel": "#debugPanel",
         "lockedPanel": "#debugContent", "passwordPanel": "#debugCode", "holdUnlockButton": "#debugHold",
         "passInput": "#debugCodeInput", "passSumbitButton": "#debugCodeSubmit", "accessConf": "defs/Debug.json"},
        {"$type": "UIDebug", "infos": "#debugInfos", "ui": "#menus", "searchResultList": "#debugLevelList",
         "searchResultMenu": "#debugLevels", "searchResultButtonTemplate": "#debugLevelEntry"},
    ], [panel, debug_levels(), switch], oid="debug")


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    objects = [o for o in scene["objects"] if o.get("name") not in ("Menus", "Debug")]
    objects.append(menus())
    objects.append(debug_panel())
    scene["objects"] = objects
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
