<?xml version="1.0" encoding="utf-8"?>
<!--
  The detailed report: every setting of a profile, form by form, as the
  forms show it.

  The program adds to the profile, before the transformation, one element
  <shown form="..."> per form with the texts the form shows (a value the
  form leaves out is absent, so the report leaves it out too): the radio
  information, general settings, audio settings and buttons forms; one per
  row of the frequency table and one per channel the navigation tree lists
  (row="n"); the scan list with its <member> children; the customised PL and
  DPL codes when the model has them. Every printed value carries the id
  "form.attribute" (a channel's or frequency's "Channel3.rx_bw"; the
  talkaround note, printed once, "Channels.talkaround").

  The program also fills in "$#SPLITTER" and the "#." of number patterns
  with the user's decimal separator and points the four range variables at
  the profile's common limits; after the transformation every "$#" word is
  put into the user's language and the row marker opens a table row. The
  profile is addressed without a namespace.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="utf-8" indent="yes"/>
<xsl:decimal-format decimal-separator="$#SPLITTER" grouping-separator="'"/>

<xsl:variable name="rx_freq_start" select="/TarnProfile/limit/@rx_start_freq"/>
<xsl:variable name="rx_freq_end" select="/TarnProfile/limit/@rx_end_freq"/>
<xsl:variable name="tx_freq_start" select="/TarnProfile/limit/@tx_start_freq"/>
<xsl:variable name="tx_freq_end" select="/TarnProfile/limit/@tx_end_freq"/>

<xsl:variable name="shown" select="/TarnProfile/shown"/>
<xsl:variable name="radio" select="$shown[@form = 'RadioInformation']"/>
<xsl:variable name="general" select="$shown[@form = 'GeneralSettings']"/>
<xsl:variable name="audio" select="$shown[@form = 'AudioSettings']"/>
<xsl:variable name="buttons" select="$shown[@form = 'Buttons']"/>
<xsl:variable name="frequencies" select="$shown[@form = 'Frequency']"/>
<xsl:variable name="channels" select="$shown[@form = 'Channel']"/>
<xsl:variable name="scan" select="$shown[@form = 'ScanList']"/>
<xsl:variable name="customPL" select="$shown[@form = 'CustomizedPL']"/>
<xsl:variable name="customDPL" select="$shown[@form = 'CustomizedDPL']"/>
<!-- Every channel of a profile shows the same fields: the first says which. -->
<xsl:variable name="channel1" select="$channels[1]"/>
<xsl:variable name="scanColumns" select="4"/>

<!-- The id of a shown value: "GeneralSettings.callTone", "Channel3.rx_bw" -->
<xsl:template name="id">
  <xsl:param name="value"/>
  <xsl:value-of select="concat($value/../@form, $value/../@row, '.', name($value))"/>
</xsl:template>

<!-- One labelled row of a form, when the form shows the value -->
<xsl:template name="row">
  <xsl:param name="label"/>
  <xsl:param name="value"/>
  <xsl:if test="$value">
    <tr>
      <td class="ItemName" width="40%"><xsl:copy-of select="$label"/></td>
      <td class="ItemVal"><xsl:attribute name="id"><xsl:call-template name="id"><xsl:with-param name="value" select="$value"/></xsl:call-template></xsl:attribute><xsl:value-of select="$value"/></td>
    </tr>
  </xsl:if>
</xsl:template>

<!-- One cell of a table row, when the form shows the value -->
<xsl:template name="cell">
  <xsl:param name="value"/>
  <xsl:param name="class"/>
  <xsl:if test="$value">
    <td>
      <xsl:attribute name="id"><xsl:call-template name="id"><xsl:with-param name="value" select="$value"/></xsl:call-template></xsl:attribute>
      <xsl:if test="$class != ''"><xsl:attribute name="class"><xsl:value-of select="$class"/></xsl:attribute></xsl:if>
      <xsl:value-of select="$value"/>
    </td>
  </xsl:if>
</xsl:template>

<xsl:template match="/">
<html>
<head>
<title>$#Detailed Report</title>
<style type="text/css">
  body { font-family: Arial, Helvetica, sans-serif; font-size: 9pt; color: #1b1b1b; margin: 0; }
  h1 { font-size: 15pt; color: #123a63; margin: 0 0 4px 0; }
  td.Banner { background-color: #123a63; color: #ffffff; font-size: 11pt; font-weight: bold; padding: 3px 6px; }
  table.std { border-collapse: collapse; }
  table.std td, table.std th { border: 1px solid #b8c4d0; padding: 1px 5px; vertical-align: top; }
  /* One line a row: a row of one line moves to the next page whole. */
  table.std td { white-space: nowrap; }
  table.std th { background-color: #dde6ef; text-align: left; font-weight: bold; }
  td.ItemName { background-color: #f2f5f8; }
  tr.Disabled td { color: #8a8a8a; }
  td.Talkaround { color: #8a8a8a; }
  table.Channels td, table.Channels th, table.Frequencies td, table.Frequencies th { font-size: 7.5pt; padding: 1px 3px; }
  p.Gap { margin: 0; font-size: 4pt; }
  p.Note { margin: 2px 0 0 0; color: #8a8a8a; font-size: 7.5pt; }
</style>
</head>
<body>
<h1>$#Detailed Report</h1>
<xsl:apply-templates select="/TarnProfile"/>
</body>
</html>
</xsl:template>

<!-- A section's banner across the page -->
<xsl:template name="banner">
  <xsl:param name="title"/>
  <p class="Gap"></p>
  <table width="100%" cellspacing="0" cellpadding="0"><tr><td class="Banner"><xsl:copy-of select="$title"/></td></tr></table>
</xsl:template>

<xsl:template match="TarnProfile">
  <xsl:call-template name="banner"><xsl:with-param name="title">$#Radio Information</xsl:with-param></xsl:call-template>
  <table class="std" width="100%">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Regional Code</xsl:with-param><xsl:with-param name="value" select="$radio/@model"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Serial Number</xsl:with-param><xsl:with-param name="value" select="$radio/@serial"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Firmware Version</xsl:with-param><xsl:with-param name="value" select="$radio/@firmware_version"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Codeplug Version</xsl:with-param><xsl:with-param name="value" select="$radio/@codeplug_version"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Frequency Range (MHz)</xsl:with-param><xsl:with-param name="value" select="$radio/@start_freq"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Rx Frequency Range (MHz)</xsl:with-param><xsl:with-param name="value" select="$radio/@rx_start_freq"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Tx Frequency Range (MHz)</xsl:with-param><xsl:with-param name="value" select="$radio/@tx_start_freq"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Maximum Channel</xsl:with-param><xsl:with-param name="value" select="$radio/@maxChannels"/></xsl:call-template>
  </table>

  <xsl:call-template name="banner"><xsl:with-param name="title">$#General Settings</xsl:with-param></xsl:call-template>
  <table class="std" width="100%">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Power Up Text</xsl:with-param><xsl:with-param name="value" select="$general/@powerupString"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Repeater Station ID</xsl:with-param><xsl:with-param name="value" select="$general/@stationID"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Repeater ID Mode</xsl:with-param><xsl:with-param name="value" select="$general/@rep_id_mode"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Disable All LEDs</xsl:with-param><xsl:with-param name="value" select="$general/@disableLED"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Disable Restore Factory Default</xsl:with-param><xsl:with-param name="value" select="$general/@disableRestoreFactoryDefault"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Enable Programming Mode</xsl:with-param><xsl:with-param name="value" select="$general/@programming_mode_enabled"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Disable Battery Save</xsl:with-param><xsl:with-param name="value" select="$general/@disableBatterySave"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Back Light (Sec.)</xsl:with-param><xsl:with-param name="value" select="$general/@backlight_enabled"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Tx Hangtime (Sec.)</xsl:with-param><xsl:with-param name="value" select="$general/@rep_hangtime"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Tx Low Battery (Min.)</xsl:with-param><xsl:with-param name="value" select="$general/@low_battery_tx"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#On Battery Alert Tone</xsl:with-param><xsl:with-param name="value" select="$general/@onbatt_alert"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Enable Courtesy Over Beep</xsl:with-param><xsl:with-param name="value" select="$general/@courtesy_over"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Transmit Timeout Timer (Sec.)</xsl:with-param><xsl:with-param name="value" select="$general/@timeoutTimer"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#PL Reverse Burst</xsl:with-param><xsl:with-param name="value" select="$general/@reverseBurst"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Alternate Battery Selection</xsl:with-param><xsl:with-param name="value" select="$general/@batteryType"/></xsl:call-template>
  </table>

  <xsl:call-template name="banner"><xsl:with-param name="title">$#Audio Settings</xsl:with-param></xsl:call-template>
  <table class="std" width="100%">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Microphone Gain</xsl:with-param><xsl:with-param name="value" select="$audio/@microphoneGain"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Accessory Microphone Gain</xsl:with-param><xsl:with-param name="value" select="$audio/@accessoryMicrophoneGain"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#VOX Level</xsl:with-param><xsl:with-param name="value" select="$audio/@vox_level"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#iVOX Level</xsl:with-param><xsl:with-param name="value" select="$audio/@ivol_level"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Voice Language</xsl:with-param><xsl:with-param name="value" select="$audio/@voice_language"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Roger Beep Tone</xsl:with-param><xsl:with-param name="value" select="$audio/@rogerBeepTone"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Keypad Beep</xsl:with-param><xsl:with-param name="value" select="$audio/@keypadBeep"/></xsl:call-template>
  </table>

  <xsl:call-template name="banner"><xsl:with-param name="title">$#Buttons</xsl:with-param></xsl:call-template>
  <table class="std" width="100%">
    <xsl:call-template name="row"><xsl:with-param name="label">$#Keypad Lock</xsl:with-param><xsl:with-param name="value" select="$buttons/@keypadLock"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Side Button 1</xsl:with-param><xsl:with-param name="value" select="$buttons/@side1_but"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Side Button 2</xsl:with-param><xsl:with-param name="value" select="$buttons/@side2_but"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Prog 1 (URB)</xsl:with-param><xsl:with-param name="value" select="$buttons/@upper_right_but"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Prog 2 (LLB)</xsl:with-param><xsl:with-param name="value" select="$buttons/@lower_left_but"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Prog 3 (LRB)</xsl:with-param><xsl:with-param name="value" select="$buttons/@lower_right_but"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Scramble Button</xsl:with-param><xsl:with-param name="value" select="$buttons/@disableSelectableScramble"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Call Tone</xsl:with-param><xsl:with-param name="value" select="$buttons/@callTone"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Preset 1 Channel</xsl:with-param><xsl:with-param name="value" select="$buttons/@preset1"/></xsl:call-template>
    <xsl:call-template name="row"><xsl:with-param name="label">$#Preset 2 Channel</xsl:with-param><xsl:with-param name="value" select="$buttons/@preset2"/></xsl:call-template>
  </table>

  <xsl:call-template name="banner"><xsl:with-param name="title">$#Channels</xsl:with-param></xsl:call-template>
  <!-- Two tables, so that each fits the width of a portrait page: the
       frequencies, codes and bandwidths, then the channel's other settings.
       A channel in talkaround shows its transmit side greyed, as its form
       does, and the form's note says why. -->
  <table class="std Channels" width="100%">
    <thead>
      <tr>
        <th rowspan="2">$#Channel #</th><th rowspan="2">$#Name</th>
        <th colspan="3"><xsl:choose>
          <xsl:when test="$channel1/@oneColumn">$#Receive/Transmit</xsl:when><xsl:otherwise>$#Receive</xsl:otherwise></xsl:choose></th>
        <xsl:if test="$channel1/@tx_freq_ndx"><th colspan="3">$#Transmit</th></xsl:if>
      </tr>
      <tr>
        <th>$#Frequency (MHz)</th><th>$#PL/DPL Code</th><th>$#Bandwidth (KHz)</th>
        <xsl:if test="$channel1/@tx_freq_ndx">
          <th>$#Frequency (MHz)</th><th>$#PL/DPL Code</th><th>$#Bandwidth (KHz)</th>
        </xsl:if>
      </tr>
    </thead>
    <xsl:for-each select="$channels">
      <xsl:variable name="transmit"><xsl:if test="@talkaround">Talkaround</xsl:if></xsl:variable>
      <tr>
        <xsl:if test="@disabled"><xsl:attribute name="class">Disabled</xsl:attribute></xsl:if>
        <td><xsl:value-of select="@row"/></td>
        <td><xsl:value-of select="@name"/></td>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@rx_freq_ndx"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@rx_code"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@rx_bw"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@tx_freq_ndx"/><xsl:with-param name="class" select="$transmit"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@tx_code"/><xsl:with-param name="class" select="$transmit"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@tx_bw"/><xsl:with-param name="class" select="$transmit"/></xsl:call-template>
      </tr>
    </xsl:for-each>
  </table>
  <p class="Gap"></p>
  <table class="std Channels" width="100%">
    <thead>
      <tr>
        <th>$#Channel #</th><th>$#Name</th>
        <xsl:if test="$channel1/@talkaround_power"><th width="12%"><xsl:choose>
          <xsl:when test="$channel1/@oneColumn">$#Transmit Power</xsl:when><xsl:otherwise>$#Talkaround Power</xsl:otherwise></xsl:choose></th></xsl:if>
        <xsl:if test="$channel1/@repeater_power"><th width="12%">$#Repeater Power</th></xsl:if>
        <xsl:if test="$channel1/@scramble_code"><th width="12%">$#Scramble</th></xsl:if>
        <xsl:if test="$channel1/@repeater"><th width="12%">$#Repeater</th></xsl:if>
        <xsl:if test="$channel1/@talkaround_scan"><th width="12%">$#Talkaround Scan</th></xsl:if>
        <xsl:if test="$channel1/@autoScan"><th width="12%">$#Auto Scan</th></xsl:if>
        <xsl:if test="$channel1/@disable_channel"><th width="12%">$#Disable Channel</th></xsl:if>
      </tr>
    </thead>
    <xsl:for-each select="$channels">
      <xsl:variable name="transmit"><xsl:if test="@talkaround">Talkaround</xsl:if></xsl:variable>
      <tr>
        <xsl:if test="@disabled"><xsl:attribute name="class">Disabled</xsl:attribute></xsl:if>
        <td><xsl:value-of select="@row"/></td>
        <td><xsl:attribute name="id"><xsl:call-template name="id"><xsl:with-param name="value" select="@name"/></xsl:call-template></xsl:attribute><xsl:value-of select="@name"/></td>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@talkaround_power"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@repeater_power"/><xsl:with-param name="class" select="$transmit"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@scramble_code"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@repeater"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@talkaround_scan"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@autoScan"/></xsl:call-template>
        <xsl:call-template name="cell"><xsl:with-param name="value" select="@disable_channel"/></xsl:call-template>
      </tr>
    </xsl:for-each>
  </table>
  <!-- The channel form's note for a channel in talkaround, once -->
  <xsl:if test="$channels/@talkaround">
    <p class="Note" id="Channels.talkaround"><xsl:value-of select="$channels[@talkaround][1]/@talkaround"/></p>
  </xsl:if>

  <xsl:if test="$frequencies">
    <xsl:call-template name="banner"><xsl:with-param name="title">$#Frequency Range (MHz)</xsl:with-param></xsl:call-template>
    <table class="std Frequencies" width="100%">
      <thead>
        <tr><th>$#Index</th><th>$#Frequency (MHz)</th><th>$#Bandwidth</th><th>$#Power Level</th>
          <xsl:if test="$frequencies[1]/@compander_lle_mode"><th>$#Compander</th></xsl:if></tr>
      </thead>
      <xsl:for-each select="$frequencies">
        <tr>
          <td><xsl:value-of select="@row"/></td>
          <xsl:call-template name="cell"><xsl:with-param name="value" select="@freq"/></xsl:call-template>
          <xsl:call-template name="cell"><xsl:with-param name="value" select="@bandwidth"/></xsl:call-template>
          <xsl:call-template name="cell"><xsl:with-param name="value" select="@power_level"/></xsl:call-template>
          <xsl:call-template name="cell"><xsl:with-param name="value" select="@compander_lle_mode"/></xsl:call-template>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:if>

  <xsl:if test="$scan">
    <xsl:call-template name="banner"><xsl:with-param name="title">$#Scan List</xsl:with-param></xsl:call-template>
    <table class="std" width="100%" id="ScanList.members">
      <thead><tr><th colspan="{$scanColumns}">$#Scan List Member</th></tr></thead>
      <!-- members flow into rows of four; the marker opens each row -->
      <xsl:for-each select="$scan/member">
        <xsl:if test="(position() - 1) mod $scanColumns = 0"><xsl:text>ABCDEFGTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRTRFCKUOPQWBFDSA</xsl:text></xsl:if>
        <td width="25%"><xsl:value-of select="."/></td>
      </xsl:for-each>
    </table>
  </xsl:if>

  <xsl:if test="$customPL">
    <xsl:call-template name="banner"><xsl:with-param name="title">$#Customized PL</xsl:with-param></xsl:call-template>
    <table class="std" width="100%">
        <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 124 (Hz)</xsl:with-param><xsl:with-param name="value" select="$customPL/@PLcode124"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 125 (Hz)</xsl:with-param><xsl:with-param name="value" select="$customPL/@PLcode125"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 126 (Hz)</xsl:with-param><xsl:with-param name="value" select="$customPL/@PLcode126"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 127 (Hz)</xsl:with-param><xsl:with-param name="value" select="$customPL/@PLcode127"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 128 (Hz)</xsl:with-param><xsl:with-param name="value" select="$customPL/@PLcode128"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 129 (Hz)</xsl:with-param><xsl:with-param name="value" select="$customPL/@PLcode129"/></xsl:call-template>
    </table>
  </xsl:if>

  <xsl:if test="$customDPL">
    <xsl:call-template name="banner"><xsl:with-param name="title">$#Customized DPL</xsl:with-param></xsl:call-template>
    <table class="std" width="100%">
        <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 214</xsl:with-param><xsl:with-param name="value" select="$customDPL/@PLcode214"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 215</xsl:with-param><xsl:with-param name="value" select="$customDPL/@PLcode215"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 216</xsl:with-param><xsl:with-param name="value" select="$customDPL/@PLcode216"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 217</xsl:with-param><xsl:with-param name="value" select="$customDPL/@PLcode217"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 218</xsl:with-param><xsl:with-param name="value" select="$customDPL/@PLcode218"/></xsl:call-template>
      <xsl:call-template name="row"><xsl:with-param name="label">$#PL Code 219</xsl:with-param><xsl:with-param name="value" select="$customDPL/@PLcode219"/></xsl:call-template>
    </table>
  </xsl:if>
</xsl:template>

</xsl:stylesheet>
