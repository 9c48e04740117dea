"""The wizard's interface trees as the wizard uses them: for each root, the file it comes from,
the widget names the wizard fetches from it, and how the wizard shows it (inside the main
window's content box, which widgets it shows or hides on entering the screen)."""

from dataclasses import dataclass, field

MAIN_WINDOW_NAMES = [
    "mainwindow", "helpbutton", "quitbutton", "backbutton", "nextbutton", "installbutton",
    "upgradebutton", "rebootbutton", "screentitlelabel", "screentitlesublabel1",
    "screentitlesublabel2", "welcomelabel", "disklabel", "timezonelabel", "languagelabel",
    "userlabel", "installationlabel", "finishlabel", "screencontentvbox", "screencontenteventbox",
    "screencontentviewport",
]

PRIMARY_ROWS = [f"partition{n}{part}" for n in range(4)
                for part in ("combo", "spinner", "warninghbox", "avail")]

DISK_NAMES = [
    "diskselectiontoplevel", "custompartitioningvbox", "disksviewport", "diskselectionhscrollbar",
    "diskerrorimage", "diskwarningimage", "diskstatuslabel", "diskwarninghbox", *PRIMARY_ROWS,
    "fdiskresetbutton", "fdiskscrolledwindow", "fdiskviewport", "fdisktable", "wholediskradio",
    "partitiondiskradio", "partitioningvbox", "unreadablepartsouterhbox", "partsfoundlabel",
    "diskslabel",
]

USERS_NAMES = [
    "userstoplevel", "rootpassword1entry", "rootpassword2entry", "rootpasswordinfohbox",
    "rootpasswordinfoimage", "rootpasswordinfolabel", "usernameentry", "loginnameentry",
    "loginnameinfohbox", "loginnameinfoimage", "loginnameinfolabel", "userpassword1entry",
    "userpassword2entry", "userpasswordinfohbox", "userpasswordinfoimage", "userpasswordinfolabel",
    "hostnameentry", "hostnameinfohbox", "hostnameinfoimage", "hostnameinfolabel",
    "rootpassword1label", "rootpassword2label", "usernamelabel", "loginnamelabel",
    "userpassword1label", "userpassword2label", "hostnamelabel",
]

REVIEW_NAMES = [
    "confirmationtoplevel", "infolabel", "confirmmainvbox", "confirmscrolledwindow",
    "confirmviewport", "confirmdetailvbox", "diskvbox", "softwarevbox", "timezonevbox",
    "languagesvbox", "accountvbox", "licensecheckbutton", "licenseagreementlinkbutton",
]

# The title and subtitle each screen shows, in the wizard's markup, for looking at it.
TITLE = '<span font_desc="Bold" size="x-large" foreground="#587993">{}</span>'
SUBTITLE = '<span font_desc="Bold">{}</span>'
ACTIVE = '<span font_desc="Bold" foreground="#587993">{}</span>'
INACTIVE = '<span font_desc="Bold" foreground="#595A5E">{}</span>'
STAGES = [("welcomelabel", "Welcome"), ("disklabel", "Disk"), ("timezonelabel", "Time Zone"),
          ("languagelabel", "Locale"), ("userlabel", "Users"),
          ("installationlabel", "Installation"), ("finishlabel", "Finish")]


def titles(title, subtitle, stage):
    marks = [f"screentitlelabel={TITLE.format(title)}",
             f"screentitlesublabel1={SUBTITLE.format(subtitle)}"]
    for label, text in STAGES:
        marks.append(f"{label}={(ACTIVE if label == stage else INACTIVE).format(text)}")
    return marks


@dataclass
class Screen:
    name: str
    file: str
    root: str
    names: list
    frame: bool = False
    show: list = field(default_factory=list)
    hide: list = field(default_factory=list)
    white: list = field(default_factory=list)
    markups: list = field(default_factory=list)
    packs: list = field(default_factory=list)      # (file, root, box, position)
    pictures: list = field(default_factory=list)   # (file, scale, box, position)
    unlabelled: list = field(default_factory=list)


FRAME_WHITE = ["screencontenteventbox", "screencontentviewport"]

# The map is shown at the fit scale: the width of the content box over the map's width.
MAP_FIT_SCALE = 0.64

SCREENS = [
    Screen("main", "deskwizard.glade", "mainwindow", MAIN_WINDOW_NAMES, white=FRAME_WHITE),
    Screen("welcome", "deskwizard.glade", "welcomescreenvbox",
           ["welcomescreenvbox", "releasenotesbutton"], frame=True, white=FRAME_WHITE),
    Screen("disk", "installationdisk.glade", "diskselectiontoplevel", DISK_NAMES, frame=True,
           show=["partitioningvbox", "custompartitioningvbox", "screentitlesublabel2",
                 "partition0warninghbox"],
           hide=["diskwarninghbox"],
           white=FRAME_WHITE + ["disksviewport", "fdiskviewport"],
           markups=titles("Disk", "Where should Velmora be installed?", "disklabel")
           + ['screentitlesublabel2=Recommended size: 16GB Minimum: 6.4GB',
              'diskstatuslabel=<span font_desc="Bold">Usable size limited to 2TB</span>'],
           unlabelled=[f"partition{n}{part}" for n in range(1, 4) for part in ("combo", "spinner")]),
    Screen("datetime", "date-time-zone.glade", "datetimezonetoplevel",
           ["datetimezonetoplevel", "outervbox", "yearspinner", "monthspinner", "dayspinner",
            "hourspinner", "minutespinner", "ampmcombobox", "datelabel", "timelabel"],
           frame=True, white=FRAME_WHITE,
           markups=titles("Time Zone, Date and Time",
                          "Select a city near you on the map or set your time zone below,then set the date and time.",
                          "timezonelabel"),
           packs=[("date-time-zone.glade", "timezonetoplevel", "outervbox", 0)],
           pictures=[("worldmap.png", MAP_FIT_SCALE, "outervbox", 0)]),
    Screen("timezone", "date-time-zone.glade", "timezonetoplevel",
           ["timezonetoplevel", "regioncombobox", "countrycombobox", "timezonecombobox",
            "regionlabel", "countrylabel", "timezonelabel"]),
    Screen("locale", "deskwizard.glade", "languagewindowtable",
           ["languagewindowtable", "language_scroll", "language_tree", "default_combo"],
           frame=True, white=FRAME_WHITE,
           markups=titles("Locale", "Set the default language support and locale specific data formats.",
                          "languagelabel")),
    Screen("users", "users.glade", "userstoplevel", USERS_NAMES, frame=True, white=FRAME_WHITE,
           markups=titles("Users", " ", "userlabel")),
    Screen("review", "confirmation.glade", "confirmationtoplevel", REVIEW_NAMES, frame=True,
           show=["installbutton"], hide=["nextbutton"], white=FRAME_WHITE + ["confirmviewport"],
           markups=titles("Installation",
                          "Review the settings below before installing. Click the back button to make changes.",
                          "installationlabel")),
    Screen("licence", "confirmation.glade", "licenseagreementdialog",
           ["licenseagreementdialog", "licenseagreementclosebutton", "licenseagreementtextview"]),
    Screen("installing", "installation.glade", "installationwindowtable",
           ["installationwindowtable", "installationframe", "installationalignment",
            "installationeventbox", "installationimage", "installationinfolabel",
            "installationprogressbar"],
           frame=True, hide=["backbutton"],
           white=FRAME_WHITE + ["installationeventbox", "installationprogressbar"],
           markups=titles("Installing", " ", "installationlabel")),
    Screen("failed", "failure.glade", "failurewindowtable",
           ["failurewindowtable", "failureinfolabel", "failuredetaillabel", "logbuttonlabel",
            "failurelogbutton"],
           frame=True, hide=["backbutton", "nextbutton"], white=FRAME_WHITE,
           markups=titles("Installation Failed", " ", "installationlabel")),
    Screen("finished", "deskwizard.glade", "finishbox",
           ["finishbox", "finishlabel1", "logbuttonlabel", "logbutton"], frame=True,
           show=["finishbox", "rebootbutton"], hide=["backbutton", "nextbutton"], white=FRAME_WHITE,
           markups=titles("Finished", " ", "finishlabel")),
    Screen("help", "deskwizard.glade", "helpdialog", ["helpdialog", "helpclosebutton", "helptextview"]),
    Screen("log", "deskwizard.glade", "textviewdialog",
           ["textviewdialog", "textviewclosebutton", "textview"]),
    Screen("upgrade", "deskwizard.glade", "upgrade_vbox",
           ["upgrade_vbox", "upgrade_viewport", "upgrade_scroll"], frame=True,
           white=FRAME_WHITE + ["upgrade_viewport"]),
    Screen("upgradespace", "deskwizard.glade", "upgrade_space_win",
           ["upgrade_space_win", "ugcheckprogressbar"]),
    Screen("diskbutton", "diskbutton.glade", "diskbutton_vbox",
           ["diskbutton_vbox", "diskbutton_viewport", "disk_eventbox", "diskbutton_bar",
            "system_vbox", "disk_label", "boot_label", "diskwarning_hbox"]),
    Screen("diskbuttonentry", "diskbutton.glade", "entry_hbox",
           ["entry_hbox", "warning_hbox", "syswarning_label"]),
]

# The handlers that the wizard binds by name: (file, widget, signal, handler).
HANDLERS = [
    ("deskwizard.glade", "helpbutton", "clicked", "on_helpbutton_clicked"),
    ("deskwizard.glade", "quitbutton", "clicked", "on_quitbutton_clicked"),
    ("deskwizard.glade", "nextbutton", "clicked", "on_nextbutton_clicked"),
    ("deskwizard.glade", "backbutton", "clicked", "on_backbutton_clicked"),
    ("deskwizard.glade", "installbutton", "clicked", "on_installbutton_clicked"),
    ("deskwizard.glade", "upgradebutton", "clicked", "on_upgradebutton_clicked"),
    ("deskwizard.glade", "rebootbutton", "clicked", "on_rebootbutton_clicked"),
    ("deskwizard.glade", "releasenotesbutton", "clicked", "on_releasenotesbutton_clicked"),
    ("deskwizard.glade", "logbutton", "clicked", "on_logbutton_clicked"),
    ("deskwizard.glade", "finishbox", "key_press_event", "on_key_press_event"),
    ("failure.glade", "failurelogbutton", "clicked", "on_failurelogbutton_clicked"),
    ("confirmation.glade", "licensecheckbutton", "toggled", "on_licensecheckbutton_toggled"),
    ("confirmation.glade", "licensechecklabeleventbox", "button_release_event",
     "confirmation_check_label_button_release"),
    ("installation.glade", "installationeventbox", "enter_notify_event", "installation_file_enter"),
    ("installation.glade", "installationeventbox", "leave_notify_event", "installation_file_leave"),
    ("installation.glade", "installationeventbox", "key_release_event", "installation_file_key_release"),
    *[("users.glade", f"{entry}entry", "changed", "on_users_entry_changed")
      for entry in ("rootpassword1", "rootpassword2", "username", "loginname", "userpassword1",
                    "userpassword2", "hostname")],
    *[("users.glade", f"{entry}entry", "focus_in_event", "on_userentry_focus_in_event")
      for entry in ("username", "loginname", "userpassword1", "userpassword2", "hostname")],
    ("users.glade", "usernameentry", "focus_out_event", "on_username_focus_out_event"),
    ("users.glade", "rootpassword1entry", "focus_out_event", "on_rootpassword_focus_out_event"),
    ("users.glade", "rootpassword2entry", "focus_out_event", "on_rootpassword_focus_out_event"),
    ("users.glade", "userpassword1entry", "focus_out_event", "on_userpassword_focus_out_event"),
    ("users.glade", "userpassword2entry", "focus_out_event", "on_userpassword_focus_out_event"),
    ("users.glade", "loginnameentry", "focus_out_event", "on_loginname_focus_out_event"),
    ("users.glade", "hostnameentry", "focus_out_event", "on_hostname_focus_out_event"),
    ("installationdisk.glade", "wholediskradio", "toggled", "installationdisk_wholediskradio_toggled"),
    ("installationdisk.glade", "partitiondiskradio", "toggled", "installationdisk_partitiondiskradio_toggled"),
    ("installationdisk.glade", "fdiskresetbutton", "clicked", "disk_partitioning_reset_button_clicked"),
    *[row for n in range(4) for row in (
        ("installationdisk.glade", f"partition{n}combo", "changed", f"partition_{n}_combo_changed"),
        ("installationdisk.glade", f"partition{n}spinner", "value_changed", f"partition_{n}_spinner_value_changed"),
        ("installationdisk.glade", f"partition{n}spinner", "focus_in_event", f"partition_{n}_spinner_focus_in_handler"),
        ("installationdisk.glade", f"partition{n}spinner", "focus_out_event", f"partition_{n}_spinner_focus_out_handler"))],
    *[("date-time-zone.glade", f"{unit}spinner", "value_changed", f"on_{unit}spinner_value_changed")
      for unit in ("year", "month", "day", "hour", "minute")],
    ("date-time-zone.glade", "ampmcombobox", "changed", "on_ampmcombobox_changed"),
]


def viewer_arguments(screen, share):
    """The command line that shows a screen with deskwizard-ui-viewer."""
    args = []
    if screen.frame:
        args.append("--frame")
    for flag, names in (("--names", screen.names), ("--show", screen.show), ("--hide", screen.hide),
                        ("--white", screen.white), ("--unlabelled", screen.unlabelled)):
        if names:
            args += [flag, ",".join(names)]
    for markup in screen.markups:
        args += ["--markup", markup]
    for file, root, box, position in screen.packs:
        args += ["--pack", f"{share}/{file}:{root}:{box}:{position}"]
    for file, scale, box, position in screen.pictures:
        args += ["--picture", f"{share}/{file}:{scale}:{box}:{position}"]
    return args + [f"{share}/{screen.file}", screen.root]
