<?xml version="1.0" encoding="utf-8"?>
<!--
  The customer handout: one page for the radio's user with the radio's
  controls, the functions its buttons were given and the dealer's texts.

  The pictures are referred to by their names alone, src="1.jpg"; the
  program points them at the folder they are written to with the report
  ("handout_files/1.jpg"). It puts the dealer's three texts where the
  placeholder paragraph stands and every "$#" word into the user's language
  afterwards. The profile is addressed without a namespace.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="utf-8" indent="yes"/>

<xsl:variable name="setting" select="/TarnProfile/setting"/>
<xsl:variable name="model" select="/TarnProfile/factory_setting/@model"/>
<xsl:variable name="display" select="translate(substring($model, 3, 1), 'd', 'D') = 'D'"/>

<!-- A button's function; the factory default is marked (side buttons 7 and
     4; A, B and C 9, 10, 11 on a model with display, 3, 9, 10 on a rotary one) -->
<xsl:template name="function">
  <xsl:param name="code"/>
  <xsl:param name="default"/>
  <xsl:choose>
    <xsl:when test="$code = 3 and $default = 3">$#Call Tone (default)</xsl:when>
    <xsl:when test="$code = 3">$#Call Tone</xsl:when>
    <xsl:when test="$code = 7 and $default = 7">$#Monitor (default)</xsl:when>
    <xsl:when test="$code = 7">$#Monitor</xsl:when>
    <xsl:when test="$code = 9 and $default = 9">$#Preset 1 (default)</xsl:when>
    <xsl:when test="$code = 9">$#Preset 1</xsl:when>
    <xsl:when test="$code = 10 and $default = 10">$#Preset 2 (default)</xsl:when>
    <xsl:when test="$code = 10">$#Preset 2</xsl:when>
    <xsl:when test="$code = 4 and $default = 4">$#Scan/Nuisance Channel Delete (default)</xsl:when>
    <xsl:when test="$code = 4">$#Scan/Nuisance Channel Delete</xsl:when>
    <xsl:when test="$code = 0 and $default = 0">$#No Operation (default)</xsl:when>
    <xsl:when test="$code = 0">$#No Operation</xsl:when>
    <xsl:when test="$code = 11 and $default = 11">$#Tx Power Selection (default)</xsl:when>
    <xsl:when test="$code = 11">$#Tx Power Selection</xsl:when>
    <xsl:when test="$code = 13">$#Backlight</xsl:when>
    <xsl:when test="$code = 5">$#Repeater/Talkaround</xsl:when>
    <xsl:when test="$code = 12">$#Scramble</xsl:when>
    <xsl:otherwise><xsl:value-of select="$code"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<!-- One numbered control: its number picture, its name, what it does -->
<xsl:template name="control">
  <xsl:param name="number"/>
  <xsl:param name="name"/>
  <xsl:param name="does"/>
  <tr>
    <td class="Num"><img src="{$number}.jpg" width="24" height="24" alt="{$number}"/></td>
    <td class="ItemName"><xsl:copy-of select="$name"/></td>
    <td class="ItemVal"><xsl:copy-of select="$does"/></td>
  </tr>
</xsl:template>

<xsl:template name="programmable">
  <xsl:param name="first"/>
  <xsl:call-template name="control">
    <xsl:with-param name="number" select="$first"/>
    <xsl:with-param name="name">$#Side Button 1 (SB1)</xsl:with-param>
    <xsl:with-param name="does"><xsl:call-template name="function">
      <xsl:with-param name="code" select="$setting/@side1_but"/><xsl:with-param name="default" select="7"/></xsl:call-template></xsl:with-param>
  </xsl:call-template>
  <xsl:call-template name="control">
    <xsl:with-param name="number" select="$first + 1"/>
    <xsl:with-param name="name">$#Side Button 2 (SB2)</xsl:with-param>
    <xsl:with-param name="does"><xsl:call-template name="function">
      <xsl:with-param name="code" select="$setting/@side2_but"/><xsl:with-param name="default" select="4"/></xsl:call-template></xsl:with-param>
  </xsl:call-template>
  <xsl:call-template name="control">
    <xsl:with-param name="number" select="$first + 2"/>
    <xsl:with-param name="name">$#Prog 1 (URB)</xsl:with-param>
    <xsl:with-param name="does"><xsl:call-template name="function">
      <xsl:with-param name="code" select="$setting/@upper_right_but"/>
      <xsl:with-param name="default"><xsl:choose><xsl:when test="$display">9</xsl:when><xsl:otherwise>3</xsl:otherwise></xsl:choose></xsl:with-param>
    </xsl:call-template></xsl:with-param>
  </xsl:call-template>
  <xsl:call-template name="control">
    <xsl:with-param name="number" select="$first + 3"/>
    <xsl:with-param name="name">$#Prog 2 (LLB)</xsl:with-param>
    <xsl:with-param name="does"><xsl:call-template name="function">
      <xsl:with-param name="code" select="$setting/@lower_left_but"/>
      <xsl:with-param name="default"><xsl:choose><xsl:when test="$display">10</xsl:when><xsl:otherwise>9</xsl:otherwise></xsl:choose></xsl:with-param>
    </xsl:call-template></xsl:with-param>
  </xsl:call-template>
  <xsl:call-template name="control">
    <xsl:with-param name="number" select="$first + 4"/>
    <xsl:with-param name="name">$#Prog 3 (LRB)</xsl:with-param>
    <xsl:with-param name="does"><xsl:call-template name="function">
      <xsl:with-param name="code" select="$setting/@lower_right_but"/>
      <xsl:with-param name="default"><xsl:choose><xsl:when test="$display">11</xsl:when><xsl:otherwise>10</xsl:otherwise></xsl:choose></xsl:with-param>
    </xsl:call-template></xsl:with-param>
  </xsl:call-template>
</xsl:template>

<!-- A band across the page: the picture on the left, its colour beyond it -->
<xsl:template name="band">
  <xsl:param name="picture"/>
  <xsl:param name="width"/>
  <xsl:param name="height"/>
  <table width="100%" cellspacing="0" cellpadding="0" border="0">
    <tr><td class="Band" bgcolor="#123a63"><img src="{$picture}" width="{$width}" height="{$height}" alt=""/></td></tr>
  </table>
</xsl:template>

<xsl:template match="/">
<html>
<head>
<title>$#Customer Handout</title>
<style type="text/css">
  body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; color: #1b1b1b; margin: 0; }
  h1 { font-size: 16pt; color: #123a63; margin: 6px 0 2px 0; }
  table.std { border-collapse: collapse; }
  table.Controls td { padding: 3px 6px; border-bottom: 1px solid #d5dde6; vertical-align: middle; }
  td.Band { background-color: #123a63; }
  td.Num { width: 30px; }
  td.ItemName { font-weight: bold; }
  td.ItemVal { color: #263645; }
  td.Radio { text-align: center; vertical-align: top; }
  p.Info { margin: 2px 0 8px 0; color: #4a5866; }
  p.Parts { margin: 8px 0; color: #4a5866; font-size: 9pt; }
</style>
</head>
<body>
<xsl:call-template name="band">
  <xsl:with-param name="picture">HandoutHeader.jpg</xsl:with-param>
  <xsl:with-param name="width">369</xsl:with-param>
  <xsl:with-param name="height">58</xsl:with-param>
</xsl:call-template>
<h1>$#Customer Handout</h1>
<p class="Info">
  $#Wevo &#8212; $#Model: <xsl:choose><xsl:when test="$display">ZR4480</xsl:when><xsl:otherwise>ZR4400</xsl:otherwise></xsl:choose>
  &#160;&#160;|&#160;&#160;$#Model Number: <xsl:value-of select="$model"/>
  &#160;&#160;|&#160;&#160;$#Serial Number: <xsl:value-of select="/TarnProfile/factory_setting/@serial"/>
</p>
<table width="100%" cellspacing="0" cellpadding="0" border="0">
  <tr>
    <td class="Radio" width="230">
      <xsl:choose>
        <xsl:when test="$display"><img src="Display.jpg" width="220" height="440" alt=""/></xsl:when>
        <xsl:otherwise><img src="Rotary.jpg" width="220" height="440" alt=""/></xsl:otherwise>
      </xsl:choose>
    </td>
    <td>
      <table class="std Controls" width="100%">
        <xsl:call-template name="control">
          <xsl:with-param name="number" select="1"/>
          <xsl:with-param name="name">$#Power/Volume Knob</xsl:with-param>
          <xsl:with-param name="does">$#Turns the radio on and off and sets the volume</xsl:with-param>
        </xsl:call-template>
        <xsl:choose>
          <xsl:when test="$display">
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="2"/>
              <xsl:with-param name="name">$#Tri-Color LED</xsl:with-param>
              <xsl:with-param name="does">$#Shows by its colour whether the radio transmits or receives</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="3"/>
              <xsl:with-param name="name">$#Push-to-Talk (PTT)</xsl:with-param>
              <xsl:with-param name="does">$#Press and hold to talk; release to listen</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="programmable"><xsl:with-param name="first" select="4"/></xsl:call-template>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="9"/>
              <xsl:with-param name="name">$#Menu Button:</xsl:with-param>
              <xsl:with-param name="does">$#Menu Mode</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="10"/>
              <xsl:with-param name="name">$#Up Button:<br/>$#Down Button:</xsl:with-param>
              <xsl:with-param name="does">$#Scroll up the menu items/change channel<br/>$#Scroll down the menu items/change channel</xsl:with-param>
            </xsl:call-template>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="2"/>
              <xsl:with-param name="name">$#Channel Selector</xsl:with-param>
              <xsl:with-param name="does">$#Turn to choose the channel</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="3"/>
              <xsl:with-param name="name">$#Tri-Color LED</xsl:with-param>
              <xsl:with-param name="does">$#Shows by its colour whether the radio transmits or receives</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="4"/>
              <xsl:with-param name="name">$#Push-to-Talk (PTT)</xsl:with-param>
              <xsl:with-param name="does">$#Press and hold to talk; release to listen</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="programmable"><xsl:with-param name="first" select="5"/></xsl:call-template>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="10"/>
              <xsl:with-param name="name">$#Microphone</xsl:with-param>
              <xsl:with-param name="does">$#Speak into it while you hold PTT</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="control">
              <xsl:with-param name="number" select="11"/>
              <xsl:with-param name="name">$#Accessory Jack</xsl:with-param>
              <xsl:with-param name="does">$#For a headset or a speaker microphone</xsl:with-param>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </table>
      <p class="Parts">
        <xsl:if test="$display">$#Microphone &#183; $#Accessory Jack &#183; </xsl:if>
        $#Li-Ion Battery Pack &#183; $#Spring Action Belt Clip
      </p>
    </td>
  </tr>
</table>
<table width="100%"><tr><td><p>ABCDEFGSDGFHWRAZxVBSDFSEWASSX</p></td></tr></table>
<xsl:call-template name="band">
  <xsl:with-param name="picture">HandoutFooter.jpg</xsl:with-param>
  <xsl:with-param name="width">369</xsl:with-param>
  <xsl:with-param name="height">19</xsl:with-param>
</xsl:call-template>
</body>
</html>
</xsl:template>

</xsl:stylesheet>
